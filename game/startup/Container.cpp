#include "game/startup/Container.h"

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"
#include "engine/services/SocialSdk.h"
#include "game/content/AssetBundleManager.h"
#include "game/effects/EffectManager.h"
#include "game/garden/Farm.h"
#include "game/garden/Lobby.h"
#include "game/garden/SequenceNotice.h"
#include "game/garden/Tree.h"
#include "game/garden/TutorialManager.h"
#include "game/garden/WelcomeBack.h"
#include "game/save/LocalDataManager.h"
#include "game/save/LocalPacketManager.h"
#include "game/save/PlayerPrefsManager.h"
#include "game/save/UserData.h"
#include "game/server/AccessToken.h"
#include "game/server/NetworkManager.h"
#include "game/services/FirebaseManager.h"
#include "game/services/IRVManager.h"
#include "game/services/InAppPurchaser.h"
#include "game/services/LocalPushManager.h"
#include "game/services/PurchaseGrant.h"
#include "game/shell/DialogManager.h"
#include "game/shell/GameConfig.h"
#include "game/sound/SoundManager.h"
#include "game/tables/JsonManager.h"
#include "game/tables/LocalizationManager.h"
#include "game/tables/TableManager.h"
#include "game/timers/TimerManager.h"
#include "game/ui/CoverManager.h"
#include "game/ui/HighlightManager.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

void Container::VelqAwake() {
    if (initScreen) initScreen->Show();
    StartCoroutine(StartupRoutine());
}

void Container::Term() {
    if (_applicationSubscription)
        if (auto* sdk = VelqSDK::InstanceIfExists()) sdk->RemoveDelegateApplication(_applicationSubscription);
    _applicationSubscription = 0;
}

Engine::Task Container::StartupRoutine() {
    co_await Engine::NextFrame{};
    // After a cold launch the Reconnect scene is not loaded; that is fine.
    Engine::World::UnloadSceneAsync("Reconnect");
    // The social SDK comes up on its own; start-up does not wait for it.
    if (Engine::SocialSdk* social = Engine::SocialSdk::Current())
        social->Init([] {
            Engine::SocialSdk* sdk = Engine::SocialSdk::Current();
            if (sdk && sdk->IsInitialized()) sdk->ActivateApp();
        });
    _sdkInitializer.Initialize([this] { OnVelqInitialize(); });
}

void Container::OnVelqInitialize() {
    // All saved data of the player lives under this one id.
    SetUserId("uid");
    InitializePlayerRecord();
    TimerManager::Instance()->SetInterval(1.0f);
    InitializeSound();
    InitializeAnalytics();
    OnInitLobby();
}

void Container::OnInitLobby() {
    SequenceNotice::Instance().SetOnComplete([this] { OnSequenceNotice(); });
    SequenceNotice::Instance().ShowBySequence();
}

void Container::OnSequenceNotice() {
    if (Lobby* lobby = Lobby::InstanceIfExists()) lobby->Initialize();
    InitializeStore();
    if (initScreen) initScreen->Initialize([this] { OnClickInitStart(); });
}

void Container::OnClickInitStart() {
    if (initScreen) Engine::GameObject::Destroy(initScreen->gameObject());
    initScreen = nullptr;
    _applicationSubscription = VelqSDK::Instance()->AddDelegateApplication(
        [this](VelqSDK::E_Application e) { DelegateApplicationFocus(e); });
    // Applies the time spent away once.
    DelegateApplicationFocus(VelqSDK::E_Application::FOCUS);
    TutorialManager::CheckAndExecute(TutorialManager::E_Type::HARVEST_POPUP);
}

void Container::DelegateApplicationFocus(VelqSDK::E_Application e) {
    if (initScreen) return;  // the title screen is still up
    switch (e) {
        case VelqSDK::E_Application::FOCUS: {
            LocalPushManager::Instance().CancelAllLocalPushNotification();
            // After a long absence the player is told what happened meanwhile.
            WelcomeBack::ApplyTimeAwayAndGreet();
            Lobby* lobby = Lobby::InstanceIfExists();
            if (lobby && lobby->isInitialize() && lobby->farm() && lobby->farm()->tree())
                lobby->farm()->tree()->SpawnAll();
            break;
        }
        case VelqSDK::E_Application::PAUSE:
        case VelqSDK::E_Application::QUIT:
            SaveAll();
            LocalPushManager::Instance().SendAllLocalPush();
            break;
    }
}

void Container::Update() {
    if (!Engine::Input::GetKeyDown(Engine::KeyCode::Escape)) return;
    CoverManager* cover = CoverManager::InstanceIfExists();
    if (cover && cover->IsShowInHierarchy()) return;
    // The top popup takes the key first; with none on top, the garden's view in front may
    // (the coin tree returns to the pot).
    PopupManager* popups = PopupManager::InstanceIfExists();
    if (popups && popups->OfferBackKey()) return;
    Lobby* lobby = Lobby::InstanceIfExists();
    if (lobby && lobby->isInitialize() && lobby->farm() && lobby->farm()->OnBackKey()) return;
    ShowQuitQuestion();
}

void Container::ShowQuitQuestion() {
    PopupCommon* popup = PopupManager::Instance()->Show<PopupCommon>();
    if (popup) {
        popup->TwoButtonWithStringtable("130002", nullptr, [] { Engine::Application::Quit(); });
        return;
    }
    // Without the game's dialog the question still gets asked, by the system dialog.
    DialogManager::Instance().ShowTwoButton(
        TableManager::LocalString("130002").value_or("Quit the game?"),
        [](bool right) {
            if (right) Engine::Application::Quit();
        },
        TableManager::LocalString("2").value_or("Cancel"), TableManager::LocalString("1").value_or("OK"));
}

void Container::Reconnect() {
    if (_reconnecting) return;
    _reconnecting = true;
    // The routine runs on the shell: it must go on while this scene is torn down.
    VelqSDK::Instance()->StartRoutine(ReconnectRoutine());
}

Engine::Task Container::ReconnectRoutine() {
    for (int i = 0; i < 3; ++i) co_await Engine::NextFrame{};
    if (uiCamera) uiCamera->SetEnabled(false);
    if (PopupManager* popups = PopupManager::InstanceIfExists()) popups->HideAll();
    if (HighlightManager* highlights = HighlightManager::InstanceIfExists()) highlights->UnregistAll();
    if (SoundManager* sound = SoundManager::InstanceIfExists()) sound->bgm()->Stop();
    if (AssetBundleManager* manager = AssetBundleManager::InstanceIfExists()) manager->UnloadAll();
    ResetStores();
    InAppPurchaser::Clear();
    ReplacePlainManagers();
    if (goContainerBindingList) Engine::GameObject::Destroy(goContainerBindingList);
    goContainerBindingList = nullptr;
    // Loading Reconnect alone unloads this scene and every scene singleton in it.
    Engine::World::LoadSceneAsync("Reconnect", Engine::LoadSceneMode::Single);
}

void Container::SetUserId(const std::string& uid) {
    LocalPacketManager::Instance().SetUID(uid);
    LocalDataManager::Instance().SetUID(uid);
    PlayerPrefsManager::SetUID(uid);
}

void Container::InitializePlayerRecord() {
    UserData::Instance().Initialize();
    PurchaseGrant::SettleAtStartup();
}

void Container::InitializeSound() {
    SoundManager* sound = SoundManager::Instance();
    sound->Initialize();
    sound->bgm()->Play(E_BGM::bgm_game);
}

void Container::InitializeAnalytics() {
    // The player's choice first, so nothing is collected against it.
    FirebaseManager::ApplyAnalyticsSetting();
    FirebaseManager::Initialize(nullptr);
    IRVManager::Instance();
}

void Container::InitializeStore() {
    InAppPurchaser::Instance()->Initialize(
        nullptr,
        [](const std::string& productId) {
            if (Lobby* lobby = Lobby::InstanceIfExists())
                lobby->OnPurchaseIAP(productId);
            else
                PurchaseGrant::GrantOwed(productId);
        },
        true);
}

void Container::SaveAll() {
    // Coins still flying to the counter belong to the player already.
    EffectManager::CreditPendingNow();
    UserData::Instance().SaveAllToLocal();
}

void Container::ResetStores() {
    LocalPacketManager::Instance().Reset();
    LocalDataManager::Instance().Reset();
    PlayerPrefsManager::Reset();
}

void Container::ReplacePlainManagers() {
    AccessToken::NewInstance();
    NetworkManager::NewInstance();
    JsonManager::NewInstance();
    // Starts again at Unknown and reads the stored language on its next Initialize.
    LocalizationManager::NewInstance();
}

void ReconnectLoader::OnCreate() {
    StartCoroutine(LoadRoutine());
}

Engine::Task ReconnectLoader::LoadRoutine() {
    co_await Engine::NextFrame{};
    auto op = Engine::World::LoadSceneAsync("Container", Engine::LoadSceneMode::Additive);
    // The game scene becomes the active one, so objects made from now on belong to it.
    op->completed = [] { Engine::World::SetActiveScene(Engine::World::GetScene("Container")); };
}

}  // namespace Velqua
