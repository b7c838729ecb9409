#include "game/startup/GameScenes.h"

#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "game/effects/EffectManager.h"
#include "game/garden/CoinFruit.h"
#include "game/garden/Farm.h"
#include "game/garden/FarmFlowerPot.h"
#include "game/garden/LobbyBuilder.h"
#include "game/screens/LoopPopupTemplates.h"
#include "game/screens/ScreenTemplates.h"
#include "game/services/InAppPurchaser.h"
#include "game/shell/MainThreadQueue.h"
#include "game/shell/SetupResolution.h"
#include "game/shell/UICamera.h"
#include "game/shell/VelqSDK.h"
#include "game/sound/SoundManager.h"
#include "game/startup/Container.h"
#include "game/startup/InitScreenBuilder.h"
#include "game/tables/FontManager.h"
#include "game/tables/TableManager.h"
#include "game/ui/PopupCommonTemplate.h"

namespace Velqua {

namespace {

void BuildContainer(Engine::Scene&) {
    using Engine::GameObject;
    GameObject* root = GameObject::Create("Container");
    auto* container = root->AddComponent<Container>();
    root->AddComponent<SetupResolution>();
    // The shell lives in this scene and goes with it on a soft restart.
    VelqSDK::Instance();
    MainThreadQueue::Instance();
    InAppPurchaser::Instance();
    // The game's own font (the default font, shipped with the packaged data).
    FontManager::Instance()->arrFont = {Engine::Font()};
    GameObject::Create("SoundManager", root)->AddComponent<SoundManager>()->LoadPackagedClips();

    GameObject* binding = GameObject::Create("ContainerBindingList", root);
    container->goContainerBindingList = binding;
    GameObject* canvas = Engine::Canvas::Create("Canvas")->gameObject();
    container->uiCamera = BuildUICamera(root);
    GameObject* lobby = GameObject::CreateRect("rtLobby", canvas, {0, 0});
    lobby->transform().SetAnchors({0, 0}, {1, 1});
    container->rtLobby = lobby;
    // The effects draw over the garden and under the popups (made later, on top). They
    // exist before the garden is built, which reaches for them.
    GameObject* effects = GameObject::CreateRect("EffectManager", canvas, {0, 0});
    effects->transform().SetAnchors({0, 0}, {1, 1});
    effects->AddComponent<EffectManager>()->_rtCanvas = canvas;
    // The garden is built behind the title screen and initialized during start-up.
    LobbyBuilder::Build(lobby);
    container->initScreen = BuildInitScreen(canvas);
}

void BuildReconnect(Engine::Scene&) {
    Engine::GameObject::Create("Reconnect")->AddComponent<ReconnectLoader>();
}

// What rooms below the start-up ask of the running root and of the string table.
void ConnectRoomsToTheRoot() {
    UICamera::rootCamera = []() -> Engine::Camera* {
        Container* root = Container::InstanceIfExists();
        return root ? dynamic_cast<Engine::Camera*>(root->uiCamera) : nullptr;
    };
    Farm::rootLobbyRect = []() -> Engine::GameObject* {
        Container* root = Container::InstanceIfExists();
        return root ? root->rtLobby : nullptr;
    };
    FarmFlowerPot::titleScreenUp = [] {
        Container* root = Container::InstanceIfExists();
        return root && root->initScreen;
    };
    VelqSDK::localText = [](const std::string& id) { return TableManager::LocalString(id); };
}

}  // namespace

void GameScenes::RegisterTemplates() {
    CoinFruit::RegisterTemplate();
    PopupCommonTemplate::Register();
    LoopPopupTemplates::Register();
    RegisterScreenPopupTemplates();
}

void GameScenes::Register() {
    // Templates go into the resource manager's built-in list before any scene makes it.
    RegisterTemplates();
    ConnectRoomsToTheRoot();
    Engine::World::RegisterScene("Container", BuildContainer);
    Engine::World::RegisterScene("Reconnect", BuildReconnect);
}

}  // namespace Velqua
