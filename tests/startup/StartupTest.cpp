#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/NativeDialog.h"
#include "engine/prefs/Preferences.h"
#include "engine/services/Analytics.h"
#include "engine/services/SocialSdk.h"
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
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace Velqua;
using Engine::Application;
using E = VelqSDK::E_Application;

namespace {

class Startup : public Test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Application::Reset();
        // Start-up copies the packaged content into the data folder and loads the tables.
        Application::SetPersistentDataPath(data.str());
        Application::SetPackagedDataPath(std::string(VELQUA_BINARY_DIR) + "/packaged");
        AssetBundleUtility::ResetPaths();
        Engine::Preferences::Open((data.path() / "prefs.json").string());
        dialog = std::make_shared<Engine::ScriptedNativeDialog>();
        Engine::NativeDialog::SetCurrent(dialog);
        GameScenes::Register();
        Engine::World::LoadScene("Container", Engine::LoadSceneMode::Single);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Application::Reset();
        Engine::Preferences::Close();
        AssetBundleUtility::ResetPaths();
        Engine::NativeDialog::SetCurrent(nullptr);
    }
    Velqua::Test::TempDir data;
    std::shared_ptr<Engine::ScriptedNativeDialog> dialog;
};

}  // namespace

TEST_F(Startup, StartIsIgnoredDuringTheFirstSecondThenHandsOverAfterTheTitleAnimation) {
    RunFrames(2);
    InitScreen* title = Container::Instance()->initScreen;
    ASSERT_NE(title, nullptr);
    RunFor(0.9);
    title->OnClickStart();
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
    int second = VelqSDK::Instance()->AddDelegateApplication([&](E) { order.push_back(2); });
    VelqSDK::Instance()->AddDelegateApplication([&](E) { order.push_back(3); });
    VelqSDK::Instance()->RemoveDelegateApplication(second);
    VelqSDK::Instance()->ExecuteOnApplication(E::FOCUS);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST_F(Startup, DiskFullRequestsWithinHalfASecondShowOneDialogWithTheFixedText) {
    RunFrames(2);
    int retries = 0;
    auto* sdk = VelqSDK::Instance();
    sdk->ShowLocalSpaceLackPopup([&] { ++retries; });
    RunFor(0.2);
    sdk->ShowLocalSpaceLackPopup([&] { retries += 100; });
    RunFor(0.4);
    ASSERT_TRUE(dialog->open().has_value());
    // The tables are loaded by now, so the text is the string table's.
    ASSERT_TRUE(TableManager::LocalString("130003").has_value());
    EXPECT_EQ(dialog->open()->message, *TableManager::LocalString("130003"));
    EXPECT_EQ(dialog->open()->positive, "OK");
    EXPECT_TRUE(dialog->Press(true));
    EXPECT_EQ(retries, 1);
    // A request after the first dialog appeared shows a second one.
    sdk->ShowLocalSpaceLackPopup([&] { retries += 10; });
    RunFor(0.6);
    EXPECT_TRUE(dialog->Press(true));
    EXPECT_EQ(retries, 11);
}

TEST_F(Startup, BackKeyWithNoPopupAsksWhetherToQuitAndASecondBackKeyClosesTheQuestion) {
    RunFrames(2);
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
    EXPECT_FALSE(quit->gameObject()->activeSelf());
    EXPECT_FALSE(Application::quitRequested());

    back();
    RunFor(0.5);
    CoverManager::Instance()->ShowImmediately(CoverManager::E_Type::AD, true);
    back();
    EXPECT_TRUE(quit->bNowShow) << "an advert holds the cover: the back key does nothing";
    CoverManager::Instance()->Hide(CoverManager::E_Type::AD);
    quit->buttonRight->Press();  // the right-hand button confirms
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(Startup, ReconnectReloadsTheGameSceneBackToTheTitle) {
    RunFrames(2);
    InitScreen* title = Container::Instance()->initScreen;
    RunFor(1.1);
    title->OnClickStart();
    RunFor(0.7);
    ASSERT_EQ(Container::Instance()->initScreen, nullptr);
    Engine::Handle<Container> old(Container::Instance());
    Container::Instance()->Reconnect();
    RunFrames(10);
    EXPECT_FALSE(old);
    EXPECT_EQ(Engine::World::GetScene("Reconnect"), nullptr);
    ASSERT_NE(Engine::World::GetScene("Container"), nullptr);
    EXPECT_NE(Container::Instance()->initScreen, nullptr);
}

// The garden asks the running root for its lobby area and whether the title is still up,
// and every view for the root's UI camera.
TEST_F(Startup, TheGardenFollowsTheRootsLobbyAreaCameraAndTitleScreen) {
    RunFrames(2);
    Container* root = Container::Instance();
    ASSERT_NE(root->rtLobby, nullptr);
    EXPECT_EQ(UICamera::Get(), dynamic_cast<Engine::Camera*>(root->uiCamera));
    root->rtLobby->transform().SetSize({720, 1280});
    EXPECT_FLOAT_EQ(Farm::LobbyWidth(), 720.0f);

    RunFor(1.1);  // the lobby is ready behind the title
    PopupSelectSeed* seed = PopupManager::Instance()->Get<PopupSelectSeed>();
    EXPECT_FALSE(seed && seed->isShow()) << "a fresh pot asks for its seed only once the title is gone";
    root->initScreen->OnClickStart();
    RunFor(0.7);
    ASSERT_EQ(root->initScreen, nullptr);
    RunFrames(2);
    seed = PopupManager::Instance()->Get<PopupSelectSeed>();
    ASSERT_NE(seed, nullptr);
    EXPECT_TRUE(seed->isShow());
}

// The social SDK is brought up at launch without waiting and logs one app activation; on the
// desktop that is an analytics event, kept only because this player has analytics on.
class StartupWithServices : public Startup {
protected:
    void SetUp() override {
        FirebaseManager::ResetForTest();
        Engine::Analytics::SetCurrent(analytics);
        Engine::SocialSdk::SetCurrent(social);
        Startup::SetUp();
    }
    void TearDown() override {
        Startup::TearDown();
        Engine::SocialSdk::SetCurrent(nullptr);
        Engine::Analytics::SetCurrent(nullptr);
        FirebaseManager::ResetForTest();
    }
    std::shared_ptr<Engine::ScriptedAnalytics> analytics =
        std::make_shared<Engine::ScriptedAnalytics>(Engine::Analytics::STATUS_AVAILABLE);
    std::shared_ptr<Engine::DesktopSocialSdk> social = std::make_shared<Engine::DesktopSocialSdk>(analytics);
};

TEST_F(StartupWithServices, LaunchLogsOneAppActivationAndStartsAnalyticsAndTheReachabilityWatch) {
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
    EXPECT_EQ(social->activations(), 1);
}
