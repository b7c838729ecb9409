#include "game/startup/Container.h"

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"
#include "engine/services/SocialSdk.h"
#include "game/shell/GameConfig.h"
#include "game/shell/ShellSeams.h"

namespace Velqua {

Engine::Camera* Container::UICamera() {
    if (Container* root = InstanceIfExists())
        if (auto* camera = dynamic_cast<Engine::Camera*>(root->uiCamera)) return camera;
    return Engine::Camera::Find(GameConfig::CAMERA_UI);
}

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
    VelqSDK::Instance()->Initialize([this] { OnVelqInitialize(); });
}

void Container::OnVelqInitialize() {
    // All saved data of the player lives under this one id.
    ShellSeams::SetUserId("uid");
    ShellSeams::InitializePlayerRecord();
    ShellSeams::InitializeTimers();
    ShellSeams::InitializeSound();
    ShellSeams::InitializeAnalytics();
    OnInitLobby();
}

void Container::OnInitLobby() {
    ShellSeams::ShowStartupNotices([this] { OnSequenceNotice(); });
}

void Container::OnSequenceNotice() {
    ShellSeams::InitializeLobby();
    ShellSeams::InitializeStore();
    if (initScreen) initScreen->Initialize([this] { OnClickInitStart(); });
}

void Container::OnClickInitStart() {
    if (initScreen) Engine::GameObject::Destroy(initScreen->gameObject());
    initScreen = nullptr;
    _applicationSubscription = VelqSDK::Instance()->AddDelegateApplication(
        [this](VelqSDK::E_Application e) { DelegateApplicationFocus(e); });
    // Applies the time spent away once.
    DelegateApplicationFocus(VelqSDK::E_Application::FOCUS);
    ShellSeams::CheckTutorialAfterStart();
}

void Container::DelegateApplicationFocus(VelqSDK::E_Application e) {
    if (initScreen) return;  // the title screen is still up
    switch (e) {
        case VelqSDK::E_Application::FOCUS:
            ShellSeams::CancelAllLocalPush();
            ShellSeams::ApplyTimeAway();
            if (ShellSeams::IsLobbyInitialized()) ShellSeams::SpawnDueFruits();
            break;
        case VelqSDK::E_Application::PAUSE:
        case VelqSDK::E_Application::QUIT:
            ShellSeams::SaveAll();
            ShellSeams::SendAllLocalPush();
            break;
    }
}

void Container::Update() {
    if (!Engine::Input::GetKeyDown(Engine::KeyCode::Escape) || ShellSeams::IsInputCoverShown()) return;
    if (ShellSeams::OfferBackKeyToCurrentPopup() || ShellSeams::OfferBackKeyToGarden()) return;
    ShellSeams::ShowQuitQuestion();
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
    ShellSeams::HideAllPopups();
    ShellSeams::UnregisterHighlights();
    ShellSeams::StopMusic();
    ShellSeams::UnloadAllContent();
    ShellSeams::ResetStores();
    ShellSeams::ClearStore();
    ShellSeams::ReplacePlainManagers();
    if (goContainerBindingList) Engine::GameObject::Destroy(goContainerBindingList);
    goContainerBindingList = nullptr;
    // Loading Reconnect alone unloads this scene and every scene singleton in it.
    Engine::World::LoadSceneAsync("Reconnect", Engine::LoadSceneMode::Single);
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
