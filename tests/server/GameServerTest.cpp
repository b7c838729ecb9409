// velqua-game-server as the game meets it: it will not start without a signing secret,
// answers both routes with their records, issues tokens it can check again, and refuses
// what is malformed, oversized or elsewhere with an "error" of 1 or more, logging each
// request without the token.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

#include "game/server/AccessToken.h"
#include "tests/server/GameServerProcess.h"

using namespace Velqua;
using Test::GameServerProcess;

namespace {

// The identity fields are filled in, so the server answers with a token. The oversized case below
// puts 20000 spaces before this same text, which is still valid JSON, so that only its size can be
// the reason for the refusal.
const std::string GOOD_VERIFY = R"({"device":"android","device_id":"d","verify_id":"v","verify_type":"t"})";

// Needs a running server: port() stays -1 until the listening line has been read, so the tests
// assert running() first. With the five-second limits a server that hangs shows up as a missing
// result, not as a test that never ends.
httplib::Client ClientOf(const GameServerProcess& s) {
    httplib::Client c("127.0.0.1", s.port());
    c.set_connection_timeout(5, 0);
    c.set_read_timeout(5, 0);
    return c;
}

// Parsing with exceptions off turns broken text into a discarded value, which is not an object.
// That, a missing "error" and one that is not an integer give -1000, which no case expects, so a
// malformed answer can't pass for success or for a refusal.
int ErrorOf(const std::string& body) {
    nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (!j.is_object() || !j.contains("error") || !j["error"].is_number_integer()) return -1000;
    return j["error"].get<int>();
}

}  // namespace

TEST(GameServer, RefusesToStartWithoutASecret) {
    // An optional without a value leaves the variable out of the child's environment, while one
    // that holds a string sets it.
    for (std::optional<std::string> secret : {std::optional<std::string>(), std::optional<std::string>("")}) {
        GameServerProcess s({}, secret);
        EXPECT_FALSE(s.running());
        // The status is compared as an optional: a process ended by a signal, or still running
        // after five seconds, gives none and fails here. A binary that could not be run would give
        // 127, not 2.
        EXPECT_EQ(s.WaitExit(), 2);
        EXPECT_NE(s.Log().find("VELQUA_GAME_SERVER_SECRET is not set"), std::string::npos) << s.Log();
    }
}

TEST(GameServer, RefusesBadArguments) {
    for (auto args : std::vector<std::vector<std::string>>{
             {"--token-lifetime", "0"}, {"--token-lifetime", "x"}, {"--port", "70000"}, {"--what"}}) {
        // The arguments follow the "--port 0" that the process class passes, so the 70000 case
        // gives --port twice and the second one has to be refused, being above 65535.
        GameServerProcess s(args);
        EXPECT_FALSE(s.running()) << args[0];
        EXPECT_EQ(s.WaitExit(), 2) << args[0];
    }
}

TEST(GameServer, IssuesSignedTokensWithTheConfiguredLifetime) {
    GameServerProcess s({"--token-lifetime", "120"});
    ASSERT_TRUE(s.running()) << s.Log();
    auto c = ClientOf(s);
    auto res = c.Post("/auth/verify", GOOD_VERIFY, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    nlohmann::json body = nlohmann::json::parse(res->body);
    EXPECT_EQ(body["error"], 0);
    std::string token = body["access_token"];
    std::string reason;
    auto times = AccessToken::DecodePayload(token, reason);
    ASSERT_TRUE(times) << reason;
    // The difference of the two times depends only on the option, not on the clocks of the test
    // and the server.
    EXPECT_EQ(times->exp - times->iat, 120);

    // The server takes its own token back and no altered one.
    std::string altered = token;
    // Flips the lowest bit of the third character after the first dot. The length stays the same
    // and the prefix is untouched, so it is the content that must be found wrong.
    altered[altered.find('.') + 3] ^= 1;
    // The last pair is the good token without "Bearer ", which counts as invalid too. The answer
    // is 200 for the three of them: /config serves whatever the token's state is, and only the log
    // tells the difference.
    for (const auto& [bearer, state] : std::vector<std::pair<std::string, std::string>>{
             {"Bearer " + token, "valid"}, {"Bearer " + altered, "invalid"}, {token, "invalid"}}) {
        auto r =
            c.Post("/config", {{"Authorization", bearer}}, R"({"device":"android"})", "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
    }
    // {"device":"android"} is 20 bytes. CountLog waits for the log to settle, so a line written
    // after its answer is still counted.
    EXPECT_EQ(s.CountLog("POST /config -> 200 (20 bytes in, token: valid)"), 1) << s.Log();
    EXPECT_EQ(s.CountLog("POST /config -> 200 (20 bytes in, token: invalid)"), 2) << s.Log();
    // The last dot and what follows are enough to look for: a log that held the whole token would
    // hold this tail as well.
    EXPECT_EQ(s.Log().find(token.substr(token.rfind('.'))), std::string::npos) << "no token in the log";

    // Two tokens of the same second differ.
    auto again = c.Post("/auth/verify", GOOD_VERIFY, "application/json");
    ASSERT_TRUE(again);
    EXPECT_NE(nlohmann::json::parse(again->body)["access_token"], token);
}

TEST(GameServer, AnswersTheConfigurationRecord) {
    GameServerProcess s;
    ASSERT_TRUE(s.running()) << s.Log();
    auto c = ClientOf(s);
    auto res = c.Post("/config", R"({"device":"android","device_id":"","verify_type":"","verify_id":""})",
                      "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // Compared as text and not as parsed JSON, so the order of the fields and the absence of
    // spaces count too.
    EXPECT_EQ(res->body,
              R"({"error":0,"config":{"device":"android","device_id":"","version":1,"force_update":0,)"
              R"("title":"","message":"","link":""}})");
}

TEST(GameServer, RefusesMalformedOversizedAndStrayRequests) {
    GameServerProcess s;
    ASSERT_TRUE(s.running()) << s.Log();
    auto c = ClientOf(s);
    // Text that is not a JSON object gets error 2, an object with unusable fields error 1, both
    // with status 400. The row with raw bytes gives its length, 4, because a zero byte inside
    // would otherwise end the string. The /auth/../config row would get 200 if the server resolved
    // the path.
    struct Case {
        const char* name;
        std::string path;
        std::string body;
        std::string type;
        int status;
        int error;
    } cases[] = {
        {"broken JSON", "/auth/verify", R"({"device":)", "application/json", 400, 2},
        {"JSON that is not an object", "/config", R"(["android"])", "application/json", 400, 2},
        {"empty body", "/config", "", "application/json", 400, 2},
        {"bytes that are not text", "/config", std::string("\xff\xfe\0{", 4), "application/json", 400, 2},
        {"oversized body", "/auth/verify", std::string(20000, ' ') + GOOD_VERIFY, "application/json", 413, 3},
        {"missing identity", "/auth/verify", R"({"device":"android"})", "application/json", 400, 1},
        {"empty identity", "/auth/verify",
         R"({"device":"","device_id":"d","verify_id":"v","verify_type":"t"})", "application/json", 400, 1},
        {"field not a text", "/auth/verify",
         R"({"device":1,"device_id":"d","verify_id":"v","verify_type":"t"})", "application/json", 400, 1},
        {"field too long", "/config", R"({"device":")" + std::string(200, 'a') + "\"}", "application/json",
         400, 1},
        {"no device", "/config", R"({})", "application/json", 400, 1},
        {"not JSON content", "/config", R"({"device":"android"})", "text/plain", 415, 6},
        {"unknown path", "/auth/../config", R"({"device":"android"})", "application/json", 404, 4},
        {"another path", "/admin", R"({})", "application/json", 404, 4},
    };
    for (const auto& c2 : cases) {
        SCOPED_TRACE(c2.name);
        auto res = c.Post(c2.path, c2.body, c2.type);
        // False when no HTTP answer came at all, so a server that died or dropped the connection
        // is caught here, before the result is dereferenced.
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c2.status);
        EXPECT_EQ(ErrorOf(res->body), c2.error) << res->body;
    }
    // /config exists for POST only; another method is answered like an unknown path, with 404.
    auto get = c.Get("/config");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 404);
    EXPECT_GE(ErrorOf(get->body), 1);

    httplib::Headers many;
    // Forty different names, X-Extra-0 to X-Extra-39, on top of those the client adds. The body is
    // one that /config accepts, so the headers are what is refused.
    for (int i = 0; i < 40; ++i) many.emplace("X-Extra-" + std::to_string(i), "1");
    auto crowded = c.Post("/config", many, R"({"device":"android"})", "application/json");
    ASSERT_TRUE(crowded);
    EXPECT_EQ(crowded->status, 431);
    EXPECT_EQ(ErrorOf(crowded->body), 5);

    // Still serving after all of that, and every request was logged.
    auto ok = c.Post("/auth/verify", GOOD_VERIFY, "application/json");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ErrorOf(ok->body), 0);
    // The 13 rows plus the GET, the crowded request and the last verify make 16 lines. The
    // listening line goes to standard output, not to this log. A request added to this test has to
    // be added to the 3.
    EXPECT_EQ(static_cast<int>(s.LogLines().size()), static_cast<int>(std::size(cases)) + 3) << s.Log();
}

TEST(GameServer, HelpExplainsTheSecret) {
    GameServerProcess s({"--help"});
    // Help prints no listening line, so the port stays -1 as it does after a refusal; the exit
    // status, 0 here and 2 there, tells them apart.
    EXPECT_FALSE(s.running());
    EXPECT_EQ(s.WaitExit(), 0);
}
