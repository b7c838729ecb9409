/*
 * Checks how a named JSON asset becomes a plain struct through nlohmann's member mapping. Each
 * test puts texts into a FakeAssets, asks the JsonManager singleton for one by name, and then
 * looks at the optional result, the logged errors and the list of released assets.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "game/tables/JsonManager.h"
#include "tests/tables/TableFixture.h"

namespace Velqua::Test {
namespace {

// The initialisers double as fallbacks: the WITH_DEFAULT mapping takes an absent key from a
// default-constructed GardenJson, so a text without title yields "untitled".
struct GardenJson {
    int spawn = 7;
    std::string title = "untitled";
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GardenJson, spawn, title)

using Engine::LogCapture;
using Engine::LogLevel;

class JsonManagerTest : public TablesTest {};

TEST_F(JsonManagerTest, MapsMembersByNameAndKeepsDefaultsOfAbsentOnes) {
    FakeAssets assets(std::map<std::string, std::string>{{"garden", R"({"spawn": 42, "other": true})"}});
    std::optional<GardenJson> value = JsonManager::Instance().LoadJson<GardenJson>("garden");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->spawn, 42);
    EXPECT_EQ(value->title, "untitled");
    EXPECT_EQ(assets.released, (std::vector<std::string>{"garden"}));
}

TEST_F(JsonManagerTest, FailuresAreLoggedAndGiveNone) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
        std::string log;
        // An asset that was found is released even when its text cannot be used; a missing one
        // leaves nothing to release.
        bool released;
    };
    const std::vector<Case> cases = {
        {"missing", std::nullopt, "garden json is null", false},
        {"not json", std::string("{spawn: 1"), "garden.json  Parse error[https://jsonlint.com/]", true},
        {"wrong kind", std::string(R"({"spawn": "many"})"), "garden.json  Parse error[", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> texts;
        if (c.text) texts["garden"] = *c.text;
        FakeAssets assets(texts);
        LogCapture log(LogLevel::Error);
        // "many" is valid JSON but no int, so a failed conversion ends like a syntax error.
        EXPECT_FALSE(JsonManager::Instance().LoadJson<GardenJson>("garden").has_value());
        EXPECT_TRUE(log.Contains(c.log)) << (log.Texts().empty() ? "" : log.Texts()[0]);
        EXPECT_EQ(assets.released.size(), c.released ? 1u : 0u);
    }
}

TEST_F(JsonManagerTest, NewInstanceReplacesTheSingleton) {
    JsonManager* before = &JsonManager::Instance();
    JsonManager::NewInstance();
    EXPECT_NE(&JsonManager::Instance(), before);
}

}  // namespace
}  // namespace Velqua::Test
