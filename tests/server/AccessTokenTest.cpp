// The token's payload comes from outside: only a well-formed payload with whole-second
// iat and exp, exp after iat, gives a usable token; everything else counts as expired,
// is logged with the reason and never with the token. Expiry runs on real time since
// the token was stored, from the token's own issue time.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/crypto/ReceiptSignature.h"
#include "game/server/AccessToken.h"
#include "game/startup/Container.h"
#include "tests/support/EngineFixture.h"

using namespace Velqua;

namespace {

// The payload as a token carries it: base64 in the address-safe alphabet, no padding.
std::string Part(const std::string& json) {
    // The encoder gives the standard alphabet with padding, and the lines below turn that into the
    // token's form. For example, the 17 bytes of {"iat":1,"exp":2} encode to 24 characters with
    // one '=', which leaves 23.
    std::string b = Engine::ReceiptSignature::Base64Encode(json);
    while (!b.empty() && b.back() == '=') b.pop_back();
    // These two characters are the only ones in which the standard and the address-safe alphabet
    // differ.
    for (char& c : b) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    return b;
}
// The first and last parts are fixed text, so the tokens built here differ in their payload alone.
std::string Token(const std::string& payloadJson) {
    return "eyJhbGciOiJIUzI1NiJ9." + Part(payloadJson) + ".c2lnbmF0dXJl";
}

// Gives each test a new AccessToken and records the log lines written while it runs, so that a
// test can check both the reason logged and that the token itself is absent.
class Tokens : public Test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AccessToken::NewInstance();
        // The sink may be called from whichever thread logs, so adding a line takes the lock. It
        // captures this object and therefore must be removed before the object goes away.
        _sink = Engine::PlatformLog::AddSink([this](Engine::LogLevel, const std::string& line) {
            std::lock_guard lock(_mutex);
            lines.push_back(line);
        });
    }
    void TearDown() override {
        // Removed first, so that nothing logged during the rest of the tear-down reaches this
        // object.
        Engine::PlatformLog::RemoveSink(_sink);
        // Leaves no token behind for a test that runs later in the same process.
        AccessToken::NewInstance();
        EngineFixture::TearDown();
    }
    std::vector<std::string> lines;

private:
    std::mutex _mutex;
    // The handle AddSink returned, needed to remove the same sink again.
    int _sink = 0;
};

TEST_F(Tokens, OnlyAReadablePayloadGivesAValidToken) {
    struct Case {
        const char* name;
        std::string token;
        bool valid;
    } cases[] = {
        {"good", Token(R"({"iat":1000,"exp":4600})"), true},
        {"good, other claims too", Token(R"({"sub":"d","iat":1798167734,"exp":1798171334,"jti":"x"})"), true},
        {"good, payload length needing two pads", Token(R"({"iat":1,"exp":22})"), true},
        {"padded payload", "a." + Engine::ReceiptSignature::Base64Encode(R"({"iat":10,"exp":20})") + ".s",
         false},  // padding inside: not how tokens are written
        {"empty", "", false},
        {"one part", Part(R"({"iat":1,"exp":2})"), false},
        {"two parts", "a." + Part(R"({"iat":1,"exp":2})"), false},
        {"four parts", "a." + Part(R"({"iat":1,"exp":2})") + ".s.t", false},
        {"empty payload", "a..s", false},
        {"not base64", "a.!!!$$$.s", false},
        {"base64 of impossible length", "a.abcde.s", false},
        {"not JSON", Token("hello"), false},
        {"JSON array", Token("[1000,2000]"), false},
        {"JSON null", Token("null"), false},
        {"no exp", Token(R"({"iat":1000})"), false},
        {"no iat", Token(R"({"exp":1000})"), false},
        {"iat as text", Token(R"({"iat":"1000","exp":2000})"), false},
        {"exp as fraction", Token(R"({"iat":1000,"exp":2000.5})"), false},
        {"exp as bool", Token(R"({"iat":1000,"exp":true})"), false},
        {"exp past the int range", Token(R"({"iat":1000,"exp":1000000000000})"), false},
        {"huge exp", Token(R"({"iat":1000,"exp":1e400})"), false},
        {"negative iat", Token(R"({"iat":-5,"exp":2000})"), false},
        {"exp before iat", Token(R"({"iat":2000,"exp":1000})"), false},
        {"exp equal to iat", Token(R"({"iat":2000,"exp":2000})"), false},
        {"longer than any token", Token(R"({"iat":1,"exp":2,"pad":")" + std::string(9000, 'x') + "\"}"),
         false},
        {"binary payload", "a." + Part(std::string("\0\xff\xfe{", 4)) + ".s", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so a token accepted earlier cannot lend its state or times
        // to the next one. The reference below is taken after this call, so that it refers to the
        // new object.
        AccessToken::NewInstance();
        // Cleared after the replacement and before SetData, so the lines counted below come from
        // this token.
        lines.clear();
        AccessToken& t = AccessToken::Instance();
        EXPECT_EQ(t.SetData(c.token), c.valid);
        EXPECT_EQ(t.IsExpire(), !c.valid);
        // The text is kept as given even when the payload is unreadable; an empty token gives
        // "Bearer " with nothing after it.
        EXPECT_EQ(t.GetToken(), "Bearer " + c.token);
        if (c.valid) {
            EXPECT_EQ(t.state(), AccessToken::E_State::VALID);
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_EQ(t.state(), AccessToken::E_State::EXPIRED);
            // Exactly one line for each refusal. This has to stop the test when it fails, because
            // the first line is read next.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("access token unreadable"), std::string::npos) << lines[0];
            // Very short tokens are left out: an empty string is found in each text, and a few
            // characters could occur in the message by chance.
            if (c.token.size() > 8) {
                EXPECT_EQ(lines[0].find(c.token), std::string::npos) << "token in the log";
            }
            // A refused token leaves neither time behind. With iat 1000 and no exp, for instance,
            // iat still reads 0.
            EXPECT_EQ(t.iat, 0);
            EXPECT_EQ(t.exp, 0);
        }
    }
}

// Real-sized times, 3600 seconds apart, have to come through digit by digit.
TEST_F(Tokens, TheIssueAndExpiryTimesAreReadFromThePayload) {
    AccessToken& t = AccessToken::Instance();
    ASSERT_TRUE(t.SetData(Token(R"({"iat":1798167734,"exp":1798171334})")));
    EXPECT_EQ(t.iat, 1798167734);
    EXPECT_EQ(t.exp, 1798171334);
}

// The lifetime is exp minus iat, counted from the moment of storing, so the issue time need not
// match the clock of the device.
TEST_F(Tokens, ATokenExpiresByRealTimeSinceItWasStored) {
    AccessToken& t = AccessToken::Instance();
    EXPECT_EQ(t.state(), AccessToken::E_State::NONE);
    EXPECT_TRUE(t.IsExpire()) << "no token counts as expired";
    RunFor(100);  // stored late in the run: the clock starts at storing, not at start-up
    // 1060 - 1000 gives a lifetime of 60 seconds, although both times lie decades in the past.
    ASSERT_TRUE(t.SetData(Token(R"({"iat":1000,"exp":1060})")));
    // 59.5 seconds are just inside the 60, and the one second more below makes 60.5, just outside.
    RunFor(59.5);
    EXPECT_EQ(t.state(), AccessToken::E_State::VALID);
    RunFor(1);
    EXPECT_EQ(t.state(), AccessToken::E_State::EXPIRED);
    // A new token starts its own count.
    ASSERT_TRUE(t.SetData(Token(R"({"iat":5000,"exp":5010})")));
    // This token lives 10 seconds from now; the 60.5 seconds spent on the one before do not count
    // against it.
    EXPECT_EQ(t.state(), AccessToken::E_State::VALID);
}

// Asked of the class and not of an object, so the answer does not depend on whether a token is
// stored. NONE stands in for the requests that do need one.
TEST_F(Tokens, OnlyTheTokenAndConfigurationRequestsGoWithoutAToken) {
    EXPECT_TRUE(AccessToken::IsAccessTokenPacket(NetworkManager::E_Packet::VERIFY));
    EXPECT_TRUE(AccessToken::IsAccessTokenPacket(NetworkManager::E_Packet::CONFIG));
    EXPECT_FALSE(AccessToken::IsAccessTokenPacket(NetworkManager::E_Packet::NONE));
}

}  // namespace

TEST_F(Tokens, TheReconnectStartsWithoutATokenAndWithFreshRequestState) {
    // References to the present objects are kept across the replacement. As the old objects stay
    // alive, a new one cannot take the same address, which makes the comparisons below meaningful.
    AccessToken& old = AccessToken::Instance();
    ASSERT_TRUE(old.SetData(Token(R"({"iat":1000,"exp":4600})")));
    NetworkManager& oldNet = NetworkManager::Instance();
    Container::ReplacePlainManagers();
    EXPECT_NE(&AccessToken::Instance(), &old);
    EXPECT_NE(&NetworkManager::Instance(), &oldNet);
    EXPECT_EQ(AccessToken::Instance().state(), AccessToken::E_State::NONE);
    // The cover keys start from the lowest int again, so no count is carried over from the old
    // manager.
    EXPECT_EQ(NetworkManager::Instance().nextCoverKey(), INT32_MIN);
    // Whoever still holds the old ones keeps a working, detached object.
    EXPECT_EQ(old.state(), AccessToken::E_State::VALID);
}
