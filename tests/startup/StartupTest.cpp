#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/NativeDialog.h"
#include "engine/prefs/Preferences.h"
#include "engine/services/Analytics.h"
#include "engine/services/SocialSdk.h"
#include "game/content/AssetBundleManageInfo.h"
#include "game/content/AssetBundleManager.h"
#include "game/content/AssetBundleUtility.h"
#include "game/garden/Farm.h"
#include "game/save/PlayerPrefsManager.h"
#include "game/screens/PopupSelectSeed.h"
#include "game/services/FirebaseManager.h"
#include "game/services/IRVManager.h"
#include "game/shell/UICamera.h"
#include "game/shell/VelqSDK.h"
#include "game/startup/Container.h"
#include "game/startup/GameScenes.h"
#include "game/tables/TableManager.h"
#include "game/ui/CoverManager.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"
#include "tests/content/LocalContentServer.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace Velqua;
using Engine::Application;
using E = VelqSDK::E_Application;
namespace fs = std::filesystem;

namespace {

class Startup : public Test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Clears what an earlier test left in Application, so it has to come before the two paths
        // are set.
        Application::Reset();
        // Start-up copies the packaged content into the data folder and loads the tables.
        Application::SetPersistentDataPath(data.str());
        Application::SetPackagedDataPath(std::string(VELQUA_BINARY_DIR) + "/packaged");
        // Every change of the folders in this fixture is followed by this call, here and in
        // TearDown; keep the pair together.
        AssetBundleUtility::ResetPaths();
        Engine::Preferences::Open((data.path() / "prefs.json").string());
        dialog = std::make_shared<Engine::ScriptedNativeDialog>();
        Engine::NativeDialog::SetCurrent(dialog);
        GameScenes::Register();
        // Comes last because start-up reads the paths, preferences, dialog and scene registrations
        // made above.
        Engine::World::LoadScene("Container", Engine::LoadSceneMode::Single);
    }
    void TearDown() override {
        // The world goes first, while the paths, preferences and dialog are still in place for
        // objects that use them as they are destroyed.
        EngineFixture::TearDown();
        // Undone here and not at the end of the test that sets them, so a failed ASSERT cannot
        // leave the test server's address or timeouts to later tests.
        AssetBundleManageInfo::SetCdnServerUrlForTests(std::nullopt);
        AssetBundleManageInfo::SetRequestTimeoutsForTests(std::nullopt, std::nullopt);
        Application::Reset();
        Engine::Preferences::Close();
        AssetBundleUtility::ResetPaths();
        Engine::NativeDialog::SetCurrent(nullptr);
    }
    // Frames with real pauses between them (a worker thread may be talking to a server),
    // until the title accepts the start button; false after about 20 s.
    bool RunUntilTitleReady() {
        // 4000 passes with a 5 ms pause each give the 20 s of real time. The same passes advance
        // game time by about 67 s, so waits measured in frames run out much sooner than waits for
        // a worker thread.
        for (int i = 0; i < 4000; ++i) {
            // Read again on each pass, because the title may not exist yet when the wait begins.
            InitScreen* title = Container::Instance()->initScreen;
            if (title && title->isReady()) return true;
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    Velqua::Test::TempDir data;
    std::shared_ptr<Engine::ScriptedNativeDialog> dialog;
};

}  // namespace

TEST_F(Startup, StartIsIgnoredDuringTheFirstSecondThenHandsOverAfterTheTitleAnimation) {
    RunFrames(2);
    InitScreen* title = Container::Instance()->initScreen;
    ASSERT_NE(title, nullptr);
    // With the two frames before it this comes to about 0.93 s, just inside the guard of one
    // second.
    RunFor(0.9);
    title->OnClickStart();
    // Longer than the 0.7 s allowed below for the title to leave, so an early press that was
    // merely put off until the guard ended would show up as a missing title.
    RunFor(1.0);
    EXPECT_NE(Container::Instance()->initScreen, nullptr) << "a press before the guard ended must do nothing";
    title->OnClickStart();
    EXPECT_NE(Container::Instance()->initScreen, nullptr) << "the title animates out first";
    RunFor(0.7);
    EXPECT_EQ(Container::Instance()->initScreen, nullptr);
}

TEST_F(Startup, OneLeaveAndReturnRaisesOnePauseAndOneFocusHoweverManyNoticesArrive) {
    RunFrames(2);
    std::vector<E> seen;
    VelqSDK::Instance()->AddDelegateApplication([&](E e) { seen.push_back(e); });
    // Of the six notices, the first changes nothing, the loss of focus and the pause make one
    // PAUSE, the resume and the regained focus make one FOCUS, and the last is QUIT.
    Application::OnFocus(true);  // the first focus notice after launch changes nothing
    Application::OnFocus(false);
    Application::OnPause(true);
    Application::OnPause(false);
    Application::OnFocus(true);
    Application::OnQuit();
    EXPECT_EQ(seen, (std::vector<E>{E::PAUSE, E::FOCUS, E::QUIT}));
}

TEST_F(Startup, SubscribersRunInTheOrderTheySubscribed) {
    RunFrames(2);
    std::vector<int> order;
    VelqSDK::Instance()->AddDelegateApplication([&](E) { order.push_back(1); });
    // The returned number is the handle for removal. Taking out the middle subscriber must leave
    // the other two in their order.
    int second = VelqSDK::Instance()->AddDelegateApplication([&](E) { order.push_back(2); });
    VelqSDK::Instance()->AddDelegateApplication([&](E) { order.push_back(3); });
    VelqSDK::Instance()->RemoveDelegateApplication(second);
    VelqSDK::Instance()->ExecuteOnApplication(E::FOCUS);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST_F(Startup, DiskFullRequestsWhileANoticeIsPendingShowOneDialogWhoseButtonRunsThemAll) {
    RunFrames(2);
    int retries = 0;
    auto* sdk = VelqSDK::Instance();
    // Each request adds a different power of ten, so the total shows which retries ran and how
    // often: 1 + 100 + 1000 = 1101 for the first dialog.
    sdk->ShowLocalSpaceLackPopup([&] { ++retries; });
    RunFor(0.2);
    // Arrives 0.2 s after the first request, before the dialog is checked for at 0.6 s, and must
    // join that notice instead of starting another.
    sdk->ShowLocalSpaceLackPopup([&] { retries += 100; });
    RunFor(0.4);
    ASSERT_TRUE(dialog->open().has_value());
    // The tables are loaded by now, so the text is the string table's.
    ASSERT_TRUE(TableManager::LocalString("130003").has_value());
    EXPECT_EQ(dialog->open()->message, *TableManager::LocalString("130003"));
    EXPECT_EQ(dialog->open()->positive, "OK");
    // A request while the dialog is on screen joins it too.
    sdk->ShowLocalSpaceLackPopup([&] { retries += 1000; });
    EXPECT_TRUE(dialog->Press(true));
    EXPECT_EQ(retries, 1101) << "every request got its retry, in order";
    EXPECT_FALSE(dialog->open().has_value());
    // A request after the button was pressed shows a new dialog.
    sdk->ShowLocalSpaceLackPopup([&] { retries += 10; });
    RunFor(0.6);
    EXPECT_TRUE(dialog->Press(true));
    // 1101 + 10. A retry left over from the first dialog and run again would make the total
    // larger.
    EXPECT_EQ(retries, 1111);
}

TEST_F(Startup, BackKeyWithNoPopupAsksWhetherToQuitAndASecondBackKeyClosesTheQuestion) {
    RunFrames(2);
    // The key press takes effect when a frame is stepped, so each press is followed by one.
    auto back = [this] {
        Engine::Input::PressKey(Engine::KeyCode::Escape);
        RunFrames(1);
    };
    back();
    PopupCommon* quit = PopupManager::Instance()->Get<PopupCommon>();
    ASSERT_TRUE(quit->bNowShow);
    // The tables are loaded at start-up, so the question is the string table's text.
    ASSERT_TRUE(TableManager::LocalString("130002").has_value());
    EXPECT_EQ(quit->descText->text(), *TableManager::LocalString("130002"));
    EXPECT_EQ(quit->currentButton(), PopupCommon::E_Button::CANCEL_OK);
    EXPECT_FALSE(dialog->open().has_value()) << "the game's own dialog asks, not the system's";
    back();  // still animating in: the cover ignores the key
    EXPECT_TRUE(quit->bNowShow);
    RunFor(0.5);
    back();
    // The popup is switched off, not destroyed, so the same pointer remains valid for the second
    // round below. Closing the question must not count as agreeing to quit.
    EXPECT_FALSE(quit->gameObject()->activeSelf());
    EXPECT_FALSE(Application::quitRequested());

    back();
    // Lets the opening animation finish, so that the advert's cover is the only thing left to
    // block the next back key.
    RunFor(0.5);
    CoverManager::Instance()->ShowImmediately(CoverManager::E_Type::AD, true);
    back();
    EXPECT_TRUE(quit->bNowShow) << "an advert holds the cover: the back key does nothing";
    // The popup is still open from before the advert, so its button can be pressed without asking
    // the question again.
    CoverManager::Instance()->Hide(CoverManager::E_Type::AD);
    quit->buttonRight->Press();  // the right-hand button confirms
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(Startup, ReconnectReloadsTheGameSceneBackToTheTitle) {
    RunFrames(2);
    InitScreen* title = Container::Instance()->initScreen;
    // Gets past the first second, in which the start button is ignored.
    RunFor(1.1);
    title->OnClickStart();
    RunFor(0.7);
    ASSERT_EQ(Container::Instance()->initScreen, nullptr);
    // A handle turns false when its object is destroyed. Comparing raw pointers could mislead,
    // since the new root might be given the old one's address.
    Engine::Handle<Container> old(Container::Instance());
    Container::Instance()->Reconnect();
    RunFrames(10);
    EXPECT_FALSE(old);
    // The reload must not leave a scene of this name loaded beside the game scene.
    EXPECT_EQ(Engine::World::GetScene("Reconnect"), nullptr);
    ASSERT_NE(Engine::World::GetScene("Container"), nullptr);
    // The old root had already lost its title, so a title here belongs to the newly loaded root.
    EXPECT_NE(Container::Instance()->initScreen, nullptr);
}

// The garden asks the running root for its lobby area and whether the title is still up,
// and every view for the root's UI camera.
TEST_F(Startup, TheGardenFollowsTheRootsLobbyAreaCameraAndTitleScreen) {
    RunFrames(2);
    Container* root = Container::Instance();
    ASSERT_NE(root->rtLobby, nullptr);
    EXPECT_EQ(UICamera::Get(), dynamic_cast<Engine::Camera*>(root->uiCamera));
    // The size is changed after start-up, so the garden has to read the root's area as it is now
    // to answer 720.
    root->rtLobby->transform().SetSize({720, 1280});
    EXPECT_FLOAT_EQ(Farm::LobbyWidth(), 720.0f);

    RunFor(1.1);  // the lobby is ready behind the title
    PopupSelectSeed* seed = PopupManager::Instance()->Get<PopupSelectSeed>();
    // Either is accepted while the title is up: the popup has not been made yet, or it exists but
    // is hidden.
    EXPECT_FALSE(seed && seed->isShow()) << "a fresh pot asks for its seed only once the title is gone";
    root->initScreen->OnClickStart();
    RunFor(0.7);
    ASSERT_EQ(root->initScreen, nullptr);
    RunFrames(2);
    // Fetched again because the earlier call may have returned null before the popup was made.
    seed = PopupManager::Instance()->Get<PopupSelectSeed>();
    ASSERT_NE(seed, nullptr);
    EXPECT_TRUE(seed->isShow());
}

// The social SDK is brought up at launch without waiting and logs one app activation; on the
// desktop that is an analytics event, kept only because this player has analytics on.
class StartupWithServices : public Startup {
protected:
    void SetUp() override {
        // The manager's state and both services are set up before the base SetUp, because that one
        // loads the scene and the launch must find them there.
        FirebaseManager::ResetForTest();
        Engine::Analytics::SetCurrent(analytics);
        Engine::SocialSdk::SetCurrent(social);
        Startup::SetUp();
    }
    void TearDown() override {
        // The base teardown comes first, so the world is gone before the services it used are
        // removed.
        Startup::TearDown();
        Engine::SocialSdk::SetCurrent(nullptr);
        Engine::Analytics::SetCurrent(nullptr);
        FirebaseManager::ResetForTest();
    }
    // Must stay declared above the social SDK: members are initialised in order of declaration,
    // and the SDK is built from this pointer.
    std::shared_ptr<Engine::ScriptedAnalytics> analytics =
        std::make_shared<Engine::ScriptedAnalytics>(Engine::Analytics::STATUS_AVAILABLE);
    std::shared_ptr<Engine::DesktopSocialSdk> social = std::make_shared<Engine::DesktopSocialSdk>(analytics);
};

TEST_F(StartupWithServices, LaunchLogsOneAppActivationAndStartsAnalyticsAndTheReachabilityWatch) {
    // The user and the analytics choice are stored before the first frame is stepped, so the
    // launch already finds them.
    PlayerPrefsManager::SetUID("uid");
    PlayerPrefsManager::SetInt(FirebaseManager::PREFS_ANALYTICS, 1);
    RunFrames(2);
    EXPECT_EQ(social->activations(), 1);
    RunFor(1.0);
    EXPECT_TRUE(FirebaseManager::isInitialized());
    EXPECT_TRUE(IRVManager::Exists());
    auto events = analytics->events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, Engine::DesktopSocialSdk::ACTIVATE_APP_EVENT);
    // Checked again after another second, so an activation logged late or twice would be noticed.
    EXPECT_EQ(social->activations(), 1);
}

TEST_F(Startup, ATricklingContentServerIsLeftAfterItsLowSpeedWindowAndTheGameLeavesTheTitle) {
    // This first start fills the data folder, so there is a stored manifest to damage below.
    ASSERT_TRUE(RunUntilTitleReady()) << "the first start";
    // The stored manifest of the tables is damaged, so the next start fetches the tables
    // from a server that sends a byte a second.
    Velqua::Test::LocalContentServer server;
    const fs::path packaged = fs::path(VELQUA_BINARY_DIR) / "packaged" / "TextAssets";
    // Serves every packaged file at its normal address. Only the table is then slowed down, so the
    // rest of the update gets full answers.
    for (const auto& entry : fs::directory_iterator(packaged)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        server.Put("/AssetBundles/1/TextAssets/Android/" + entry.path().filename().string(), bytes);
    }
    server.Trickle("/AssetBundles/1/TextAssets/Android/table");
    AssetBundleManageInfo::SetCdnServerUrlForTests(server.baseUrl());
    // The default window is 8 s; the test's is 1 s.
    AssetBundleManageInfo::SetRequestTimeoutsForTests(1, 1);
    {
        // The inner block closes the stream, so the damaged manifest is on disk before the second
        // start reads it.
        std::ofstream damaged(data.path() / "TextAssets" / "table.manifest",
                              std::ios::binary | std::ios::trunc);
        damaged << "not a ciphertext";
    }
    // Starts the game again without SetUp, which keeps the data folder, the damaged manifest and
    // the server settings. The scenes are registered again after the reset, as in SetUp.
    Engine::World::Reset();
    GameScenes::Register();
    Engine::World::LoadScene("Container", Engine::LoadSceneMode::Single);
    ASSERT_TRUE(RunUntilTitleReady()) << "start-up is held by the trickling server";
    // The slow file is asked for once and then given up; another attempt would raise the count and
    // hold the title for longer.
    EXPECT_EQ(server.RequestCount("/AssetBundles/1/TextAssets/Android/table"), 1);
    EXPECT_EQ(AssetBundleManager::Instance()->textAssets()->copyCount(), 1) << "the packaged set serves";
    // A configuration row can be found, so the tables really were loaded from the fallback and the
    // title did not just open without them.
    ASSERT_NE(TableManager::Instance()->GetConfigRow("grassSpawnSec"), nullptr);
    // The fallback has to be silent: the player is shown no system dialog.
    EXPECT_FALSE(dialog->open().has_value());

    Container::Instance()->initScreen->OnClickStart();
    RunFor(1.0);
    EXPECT_EQ(Container::Instance()->initScreen, nullptr) << "the game left the title";
}
