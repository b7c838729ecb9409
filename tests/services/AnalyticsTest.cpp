// Analytics: the check of the service ends on a worker thread and only then are events
// passed on; a failed check leaves analytics off for the run; with the player's setting off
// nothing is written; the event file stays under its bound by rotating.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/SocialSdk.h"
#include "game/services/FirebaseManager.h"
#include "tests/support/PlayerStores.h"
#include "tests/support/TempDir.h"

namespace Velqua::Test {
namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        stores.SetUp();
        FirebaseManager::ResetForTest();
    }
    void TearDown() override {
        Engine::Analytics::SetCurrent(nullptr);
        Engine::SocialSdk::SetCurrent(nullptr);
        FirebaseManager::ResetForTest();
        stores.TearDown();
    }
    // Starts analytics as start-up does, with the player's choice applied first.
    void StartUp(std::shared_ptr<Engine::Analytics> service, bool on) {
        Engine::Analytics::SetCurrent(service);
        FirebaseManager::SetAnalyticsOn(on);
        FirebaseManager::Initialize(nullptr);
    }
    std::vector<std::string> Lines(const std::filesystem::path& file) {
        std::vector<std::string> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    PlayerStores stores;
};

TEST_F(AnalyticsTest, EventsBeforeTheCheckHasSucceededAreDroppedAndLaterOnesPassOn) {
    auto service = std::make_shared<Engine::ScriptedAnalytics>();
    StartUp(service, true);
    FirebaseManager::SetUserId("uid");
    ASSERT_TRUE(service->checkPending());
    FirebaseManager::AnalyticsLogEvent("early", {{"n", 1}});
    EXPECT_FALSE(FirebaseManager::isInitialized());
    service->CompleteCheck(Engine::Analytics::STATUS_AVAILABLE);
    EXPECT_TRUE(FirebaseManager::isInitialized());
    FirebaseManager::AnalyticsLogEvent("late", {{"n", 2}});
    auto events = service->events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "late");
    EXPECT_EQ(events[0].userId, "uid");
    ASSERT_EQ(events[0].parameters.size(), 1u);
    EXPECT_EQ(events[0].parameters[0].second, 2);
}

TEST_F(AnalyticsTest, AFailedCheckIsLoggedAndLeavesAnalyticsOffForTheRun) {
    Engine::LogCapture log(Engine::LogLevel::Error);
    auto service = std::make_shared<Engine::ScriptedAnalytics>();
    StartUp(service, true);
    service->CompleteCheck(3);
    EXPECT_TRUE(log.Contains("Could not resolve all Firebase dependencies: 3"));
    EXPECT_FALSE(FirebaseManager::isInitialized());
    FirebaseManager::AnalyticsLogEvent("after", {});
    EXPECT_TRUE(service->events().empty());
}

TEST_F(AnalyticsTest, TheSettingDecidesWhetherAnythingIsWrittenAndIsKeptInThePreferences) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "analytics" / "events.jsonl";
    auto service = std::make_shared<Engine::JsonLinesAnalytics>(file.string(), 1 << 20);
    // Until the player chooses, the build's default holds (off unless the build turns it on).
    EXPECT_EQ(FirebaseManager::IsAnalyticsOn(), FirebaseManager::DefaultAnalyticsOn());
    StartUp(service, false);
    // The check runs on a worker thread of the file service; wait for its flag.
    for (int i = 0; i < 500 && !FirebaseManager::isInitialized(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(FirebaseManager::isInitialized());
    FirebaseManager::AnalyticsLogEvent("off", {});
    Engine::DesktopSocialSdk social(service);
    social.ActivateApp();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(PlayerPrefsManager::GetInt(FirebaseManager::PREFS_ANALYTICS, -1), 0);

    FirebaseManager::SetAnalyticsOn(true);
    FirebaseManager::AnalyticsLogEvent("on", {{"where", "pot"}});
    social.ActivateApp();
    auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 2u);
    auto first = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(first["event"], "on");
    EXPECT_EQ(first["params"]["where"], "pot");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], Engine::DesktopSocialSdk::ACTIVATE_APP_EVENT);
}

// The app activation is logged as the game launches, before the player's setting is read:
// such events wait in memory and follow the setting once it is known.
TEST_F(AnalyticsTest, EventsLoggedBeforeTheSettingIsKnownFollowTheSetting) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        Engine::ScriptedAnalytics service(Engine::Analytics::STATUS_AVAILABLE);
        for (size_t i = 0; i < Engine::Analytics::MAX_HELD_EVENTS + 5; ++i) service.LogEvent("launch", {});
        EXPECT_TRUE(service.events().empty());
        service.SetCollectionEnabled(on);
        EXPECT_EQ(service.events().size(), on ? Engine::Analytics::MAX_HELD_EVENTS : 0u);
    }
}

TEST_F(AnalyticsTest, TheEventFileRotatesBeforeItPassesItsBound) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "events.jsonl";
    constexpr uint64_t bound = 1000;
    Engine::JsonLinesAnalytics service(file.string(), bound);
    service.SetCollectionEnabled(true);
    for (int i = 0; i < 200; ++i) {
        service.LogEvent("harvest", {{"index", i}});
        ASSERT_LE(std::filesystem::file_size(file), bound) << "after event " << i;
    }
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "events.jsonl.1"));
    EXPECT_LE(std::filesystem::file_size(dir.path() / "events.jsonl.1"), bound);
    // Only the two files, and the newest event is in the current one, whole.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    auto lines = Lines(file);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(nlohmann::json::parse(lines.back())["params"]["index"], 199);
    // An event larger than the whole bound is not written.
    service.LogEvent(std::string(2 * bound, 'x'), {});
    EXPECT_LE(std::filesystem::file_size(file), bound);
}

}  // namespace
}  // namespace Velqua::Test
