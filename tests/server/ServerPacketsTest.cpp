// The wire records: written with their fields in declaration order (the two requests
// differ in the order of their last fields), read leniently about missing fields and
// strictly about kinds, and a refused text leaves the record at its defaults.
#include <gtest/gtest.h>

#include "game/server/NetworkManager.h"

using namespace Velqua;

TEST(ServerPackets, RequestsListTheirFieldsInDeclarationOrder) {
    // ordered_json keeps the order in which fields are added, while plain json would sort them by
    // name and hide a wrong order. The third value, "b", lands in verify_type here and in
    // verify_id below, so the two records can't be swapped when filled by position.
    EXPECT_EQ(nlohmann::ordered_json(ConfigReq{"android", "a", "b", "c"}).dump(),
              R"({"device":"android","device_id":"a","verify_type":"b","verify_id":"c"})");
    EXPECT_EQ(nlohmann::ordered_json(VerifyReq{"android", "a", "b", "c"}).dump(),
              R"({"device":"android","device_id":"a","verify_id":"b","verify_type":"c"})");
}

TEST(ServerPackets, AnswersAreReadOrRefusedWhole) {
    // One bad field refuses the whole record: with error 1 and a token of 7, even the error goes
    // back to 0. Numbers are neither rounded nor cut, so 1.5 and 99999999999, which doesn't fit 32
    // bits, are refused. Unknown fields are ignored.
    struct Case {
        const char* text;
        bool ok;
        int error;
        const char* token;
    } cases[] = {
        {R"({"error":0,"access_token":"t"})", true, 0, "t"},
        {R"({"access_token":"t","error":3,"extra":[1,2]})", true, 3, "t"},
        {R"({})", true, 0, ""},
        {R"({"error":"1"})", false, 0, ""},
        {R"({"error":1.5,"access_token":"t"})", false, 0, ""},
        {R"({"error":99999999999})", false, 0, ""},
        {R"({"error":-99999999999})", false, 0, ""},
        {R"({"error":1,"access_token":7})", false, 0, ""},
        {R"([{"error":1}])", false, 0, ""},
        {R"({"error":1)", false, 0, ""},
        {"", false, 0, ""},
        {"null", false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects 42 or "before", so the old values can't pass for a result: the record
        // must be reset even when the text is refused.
        VerifyRes res{42, "before"};
        EXPECT_EQ(NetworkManager::TryGetPacketFromString(c.text, res), c.ok);
        EXPECT_EQ(res.error, c.error);
        EXPECT_EQ(res.access_token, c.token);
    }
}

TEST(ServerPackets, TheConfigurationAnswerReadsItsNestedRecord) {
    ConfigRes res;
    ASSERT_TRUE(NetworkManager::TryGetPacketFromString(
        R"({"error":0,"config":{"device":"android","version":7,"force_update":1,"link":"l"}})", res));
    EXPECT_EQ(res.config.device, "android");
    EXPECT_EQ(res.config.version, 7);
    EXPECT_EQ(res.config.force_update, 1);
    EXPECT_EQ(res.config.link, "l");
    // Reuses the record that now holds version 7, so the 0 checked below can only come from the
    // reset. A version given as text and a null in place of the nested record are both refused.
    EXPECT_FALSE(NetworkManager::TryGetPacketFromString(R"({"error":0,"config":{"version":"7"}})", res));
    EXPECT_FALSE(NetworkManager::TryGetPacketFromString(R"({"error":0,"config":null})", res));
    EXPECT_EQ(res.config.version, 0) << "back at the defaults";
}

TEST(ServerPackets, PathsAndStoredPacketKinds) {
    using E = NetworkManager::E_Packet;
    EXPECT_EQ(NetworkManager::GetURI(E::CONFIG), "config");
    EXPECT_EQ(NetworkManager::GetURI(E::VERIFY), "auth/verify");
    // This is why such requests appear as "POST /" in the server's log.
    EXPECT_EQ(NetworkManager::GetURI(E::NONE), "");
    // The kind is the last part of the path up to its first dot, so NONE.x.y gives NONE. Capitals
    // matter, and a folder called CONFIG doesn't: /data/CONFIG/x.dat is judged by "x".
    struct Case {
        const char* path;
        std::optional<E> kind;
    } cases[] = {
        {"/data/packet/CONFIG.dat", E::CONFIG},
        {"VERIFY", E::VERIFY},
        {"a/b/NONE.x.y", E::NONE},
        {"/data/packet/config.dat", std::nullopt},
        {"/data/CONFIG/x.dat", std::nullopt},
        {"", std::nullopt},
        {"/data/packet/.dat", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(NetworkManager::PacketFromPath(c.path), c.kind) << c.path;
}
