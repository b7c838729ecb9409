// The server layer against the real velqua-game-server: the token is fetched when it is
// missing or expired and the parked request goes out with it, only the latest parked
// request is sent, and each failure ends as the layer promises (a popup naming the state
// and the network text whose button runs the fail callback; nothing at all for the
// configuration request).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/net/WebRequest.h"
#include "game/server/AccessToken.h"
#include "game/server/NetworkManager.h"
#include "game/ui/CoverManager.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/server/GameServerProcess.h"

using namespace Velqua;
using E_Packet = NetworkManager::E_Packet;

namespace {

// The dialog checks compare the whole text, first line included, so this has to match the game's
// wording to the letter.
constexpr const char* NETWORK_TEXT = "Can't connect to the network. Please check your connection.";

// An address where nothing listens: a port the system handed out and that is closed again.
std::string DeadServerUrl() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in addr is still 0, which asks the system for a free one; getsockname then tells
    // which it chose.
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // The socket never listened and is closed before the address is used, so a connection to it is
    // refused quickly and the tests need not sit out a timeout.
    close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
}

// Returns the first header with exactly this name, capitals included. The fallback lets a test
// check that a header was not sent.
std::string Header(const ServerRequest& r, const std::string& name) {
    for (const auto& [n, v] : r.headers())
        if (n == name) return v;
    return "";
}

// Starts no server by itself: a test either calls StartServer or points the layer at a dead
// address, and must do so before it sends anything.
class ServerLayer : public Test::ScreenFixture {
protected:
    // The two singletons are made anew so that no token, parked request or cover key is left from
    // an earlier test. The test of the cover keys depends on starting from a fresh manager.
    void SetUp() override {
        ScreenFixture::SetUp();
        LoadTables();
        AccessToken::NewInstance();
        NetworkManager::NewInstance();
    }
    void TearDown() override {
        // The address is set through a static call and would outlast the test, so it is taken back
        // here.
        NetworkManager::SetServerUrlForTest(std::nullopt);
        AccessToken::NewInstance();
        NetworkManager::NewInstance();
        ScreenFixture::TearDown();
    }
    void StartServer(std::vector<std::string> args = {}) {
        server = std::make_unique<Velqua::Test::GameServerProcess>(std::move(args));
        ASSERT_TRUE(server->running()) << server->Log();
        NetworkManager::SetServerUrlForTest(server->baseUrl());
    }
    // Frames until the condition holds, for at most ten seconds of real time.
    bool RunUntil(const std::function<bool()>& done) {
        // The limit is in real time because the server is a separate process that doesn't follow
        // the engine's frames. The sleep after each frame leaves it time to answer. The condition
        // is tested before the first frame, so one that already holds costs none.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Run(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static NetworkManager& net() { return NetworkManager::Instance(); }
    static AccessToken& token() { return AccessToken::Instance(); }
    // A request counts as in use from the moment it is sent until it has ended, well or badly.
    static bool Idle() { return net().useRequestCount() == 0; }
    // Gives a text only while the popup is really up, so the tests wait for a dialog by waiting
    // for this to be non-empty.
    static std::string DialogText() {
        PopupCommon* popup = PopupManager::Instance()->Get<PopupCommon>();
        return popup && popup->bNowShow && popup->descText ? popup->descText->text() : std::string();
    }
    // A cover manager that doesn't exist counts as no cover.
    static bool CoverUp() {
        CoverManager* cover = CoverManager::InstanceIfExists();
        return cover && cover->IsShowInHierarchy();
    }
    // A receive handler that keeps what it got and takes it.
    NetworkManager::DelegateOnReceive Keep(std::vector<std::string>& into) {
        // The vector is captured by reference and must outlive the request. Returning true accepts
        // the answer and lets the success callback run, even for the 404 body that the server
        // sends for its root path.
        return [&into](const std::string& text, E_Packet, const NetworkManager::DelegateOnFail&) {
            into.push_back(text);
            return true;
        };
    }
    static NetworkManager::DelegateOnReceive VerifyHandler() {
        // Looks the manager up when the answer arrives, not when the handler is made.
        return [](const std::string& s, E_Packet e, const NetworkManager::DelegateOnFail& f) {
            return NetworkManager::Instance().OnVerify(s, e, f);
        };
    }

    // Null until StartServer. It goes away with the fixture, after TearDown, so the process is
    // still there while the singletons are replaced.
    std::unique_ptr<Velqua::Test::GameServerProcess> server;
};

TEST_F(ServerLayer, ARequestWithAnExpiredTokenWaitsForANewOneAndCarriesIt) {
    StartServer({"--token-lifetime", "2"});
    bool verified = false;
    net().Verify([&] { verified = true; }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return verified; }));
    ASSERT_EQ(token().state(), AccessToken::E_State::VALID);
    // A copy, because the token object will hold the renewed token by the time the two are
    // compared.
    const std::string first = token().GetToken();
    ASSERT_TRUE(first.starts_with("Bearer "));

    Run(2.5);  // longer than the token's life
    ASSERT_EQ(token().state(), AccessToken::E_State::EXPIRED);
    std::vector<std::string> received;
    bool succeeded = false;
    // NONE is a kind that needs a token and has no path of its own, so it goes to the server's
    // root. The server answers 404 there but still logs the state of the token, which is what this
    // test is after.
    net().SendAndWaitPacket(
        std::string(R"({"n":1})"), E_Packet::NONE, Keep(received), [&] { succeeded = true; }, nullptr);
    // No frame has run yet: the call itself has started the token request and parked the packet.
    EXPECT_TRUE(token().isLoading());
    EXPECT_EQ(token().waitCount(), 1u);
    EXPECT_EQ(Header(*net().lastRequest(), "Authorization"), "") << "the token request goes first, bare";

    ASSERT_TRUE(RunUntil([&] { return succeeded; })) << server->Log();
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(token().state(), AccessToken::E_State::VALID);
    // The last request is now the parked packet, no longer the token request seen above.
    const ServerRequest& sent = *net().lastRequest();
    EXPECT_EQ(Header(sent, "Content-Type"), "application/json");
    EXPECT_EQ(Header(sent, "Authorization"), token().GetToken());
    EXPECT_NE(token().GetToken(), first) << "a new token, not the expired one";
    // The server checked the signature and the expiry of what the request carried.
    EXPECT_EQ(server->CountLog("POST /auth/verify -> 200"), 2) << server->Log();
    // {"n":1} is 7 bytes. Logged as valid, it must have carried the renewed token, since the old
    // one had expired.
    EXPECT_EQ(server->CountLog("POST / -> 404 (7 bytes in, token: valid)"), 1) << server->Log();
    EXPECT_FALSE(token().isLoading());
    EXPECT_EQ(token().waitCount(), 0u);
}

TEST_F(ServerLayer, RequestsParkedWhileTheTokenIsFetchedSendOnlyTheLatest) {
    StartServer();
    std::vector<std::string> earlier, later;
    int earlierFails = 0;
    // The two bodies differ in length, 7 and 8 bytes, so the server's log can tell which of them
    // arrived.
    net().SendAndWaitPacket(std::string(R"({"n":1})"), E_Packet::NONE, Keep(earlier), nullptr,
                            [&] { ++earlierFails; });
    net().SendAndWaitPacket(std::string(R"({"n":22})"), E_Packet::NONE, Keep(later), nullptr, nullptr);
    EXPECT_EQ(token().waitCount(), 2u);
    ASSERT_TRUE(RunUntil([&] { return !later.empty(); })) << server->Log();
    // Half a second more, so that the earlier request would show up if it were sent after the
    // later one.
    Run(0.5);
    EXPECT_TRUE(earlier.empty());
    // The request that was replaced ends in silence: neither its receive handler nor its fail
    // callback is called.
    EXPECT_EQ(earlierFails, 0);
    EXPECT_EQ(server->CountLog("POST /auth/verify"), 1) << "one token request for both";
    // The space after the slash keeps the /auth/verify line out of this count.
    EXPECT_EQ(server->CountLog("POST / "), 1) << server->Log();
    EXPECT_EQ(server->CountLog("POST / -> 404 (8 bytes in, token: valid)"), 1) << "the later body";
}

TEST_F(ServerLayer, AFailingConfigurationRequestShowsNothingAndCallsNoFailCallback) {
    NetworkManager::SetServerUrlForTest(DeadServerUrl());
    int fails = 0, successes = 0;
    net().SendAndWaitPacket(
        ConfigReq{"android", "", "", ""}, E_Packet::CONFIG,
        [](const std::string& s, E_Packet e, const NetworkManager::DelegateOnFail& f) {
            return NetworkManager::Instance().OnConfig(s, e, f);
        },
        [&] { ++successes; }, [&] { ++fails; });
    // The game's own configuration call goes out beside the counted one, so Idle has to wait for
    // two requests and two covers have to be released.
    net().Config();
    ASSERT_TRUE(RunUntil(Idle));
    // The requests have ended by now; the extra second would let a late popup or callback appear.
    Run(1);
    EXPECT_EQ(DialogText(), "");
    EXPECT_FALSE(PopupManager::Instance()->IsShow<PopupCommon>());
    EXPECT_EQ(fails, 0);
    EXPECT_EQ(successes, 0);
    EXPECT_FALSE(CoverUp()) << "both covers released";
}

TEST_F(ServerLayer, ATransportFailureNamesTheStateAndItsButtonRunsTheFailCallback) {
    struct Case {
        const char* name;
        E_Packet kind;  // NONE goes through the token request, which is the one that fails
    } cases[] = {{"token request", E_Packet::VERIFY}, {"request needing a token", E_Packet::NONE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second round must begin without a token and with no fetch under way, whatever the
        // first one left behind.
        AccessToken::NewInstance();
        NetworkManager::SetServerUrlForTest(DeadServerUrl());
        int fails = 0, successes = 0;
        std::vector<std::string> received;
        // The same body is sent in both rounds. The kind alone decides whether it goes out
        // directly or waits for a token.
        net().SendAndWaitPacket(
            VerifyReq{"android", "d", "v", "t"}, c.kind, Keep(received), [&] { ++successes; },
            [&] { ++fails; });
        ASSERT_TRUE(RunUntil([] { return !DialogText().empty(); }));
        // A failure without an answer has "Error" as its first line; a refusal by the server has
        // the number it sent, as in "error 1".
        EXPECT_EQ(DialogText(), std::string("Error\n") + NETWORK_TEXT);
        EXPECT_EQ(fails, 0) << "not before the button";
        // The cover may go some frames after the popup appears. The result is not used because the
        // next line checks the same thing.
        RunUntil([] { return !CoverUp(); });
        EXPECT_FALSE(CoverUp());
        PopupManager::Instance()->Get<PopupCommon>()->buttonOne->Press();
        Run(0.5);
        EXPECT_EQ(fails, 1);
        EXPECT_EQ(successes, 0);
        EXPECT_TRUE(received.empty());
        // While a token is loading, further requests are only parked, so a flag left set after a
        // failure would hold them back.
        EXPECT_FALSE(token().isLoading()) << "a later request may fetch a token again";
    }
}

TEST_F(ServerLayer, AServerRefusalGoesToTheErrorPopupAndFailsOnce) {
    StartServer();
    int fails = 0, successes = 0;
    // The server refuses a token request without an identity (error 1).
    net().SendAndWaitPacket(
        VerifyReq{}, E_Packet::VERIFY, VerifyHandler(), [&] { ++successes; }, [&] { ++fails; });
    ASSERT_TRUE(RunUntil([] { return !DialogText().empty(); })) << server->Log();
    EXPECT_EQ(DialogText(), std::string("error 1\n") + NETWORK_TEXT);
    EXPECT_EQ(server->CountLog("POST /auth/verify -> 400"), 1) << server->Log();
    // The fail callback is counted after the press, when both the refusal and the button have had
    // their chance to call it.
    PopupManager::Instance()->Get<PopupCommon>()->buttonOne->Press();
    Run(0.5);
    EXPECT_EQ(fails, 1) << "the refusal and the button are one failure";
    EXPECT_EQ(successes, 0);
    // A refused token request leaves no half-filled token behind.
    EXPECT_EQ(token().state(), AccessToken::E_State::NONE);
}

TEST_F(ServerLayer, FinishedRequestsAreReusedAndCoverKeysCountUpFromMin) {
    StartServer();
    EXPECT_EQ(net().nextCoverKey(), INT32_MIN);
    for (int i = 0; i < 3; ++i) {
        bool done = false;
        net().SendAndWaitPacket(
            ConfigReq{"android", "", "", ""}, E_Packet::CONFIG,
            [](const std::string& s, E_Packet e, const NetworkManager::DelegateOnFail& f) {
                return NetworkManager::Instance().OnConfig(s, e, f);
            },
            [&] { done = true; }, nullptr);
        // One in use right after sending, one available once it is done. If every round made a new
        // object, the second count would reach 3 in the last round.
        EXPECT_EQ(net().useRequestCount(), 1u);
        ASSERT_TRUE(RunUntil([&] { return done; })) << server->Log();
        EXPECT_EQ(net().availableRequestCount(), 1u) << "one object serves every request";
    }
    // Each send takes one key, so three rounds lead from -2147483648 to -2147483645.
    EXPECT_EQ(net().nextCoverKey(), INT32_MIN + 3);
    EXPECT_FALSE(CoverUp());
    // 67 bytes is the length of the record as compact JSON. "token: none" shows that this kind is
    // sent without an Authorization header.
    EXPECT_EQ(server->CountLog("POST /config -> 200 (67 bytes in, token: none)"), 3) << server->Log();
}

TEST_F(ServerLayer, StoredPacketsAreSentByTheirFileNameAndDeletedOnceTaken) {
    StartServer();
    Velqua::Test::TempDir dir;
    struct Case {
        const char* file;
        bool sent;
    } cases[] = {
        {"CONFIG.dat", true},     // a kind sent without a token
        {"Purchase.dat", false},  // not a packet kind
        {"NONE.1.dat", false},    // needs a token and there is none: kept for later
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = dir.str() + "/" + c.file;
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the call. The packet itself is handed over as JSON; the file is there to
        // see whether it gets deleted.
        std::ofstream(path) << "{}";
        // The counter is static and goes on from test to test, so only the difference says
        // something.
        uint64_t before = Engine::WebRequest::networkRequestCount();
        net().SendLocalPacket(path, nlohmann::ordered_json(ConfigReq{"android", "", "", ""}));
        // Where nothing is sent this holds at once; the run after it gives an unwanted request or
        // popup time to appear.
        RunUntil(Idle);
        Run(0.2);
        EXPECT_EQ(Engine::WebRequest::networkRequestCount() - before, c.sent ? 1u : 0u);
        EXPECT_EQ(std::filesystem::exists(path), !c.sent);
        EXPECT_FALSE(PopupManager::Instance()->IsShow<PopupCommon>());
    }
}

}  // namespace
