// The application root. It shows the title screen and runs start-up in its fixed order,
// turns application events into saving and applying the time away once the game is
// playing, answers the back key, and performs the soft restart.
#pragma once

#include "engine/scene/GameObject.h"
#include "engine/ui/Camera.h"
#include "game/shell/SceneSingleton.h"
#include "game/shell/VelqSDK.h"
#include "game/startup/InitScreen.h"

namespace Velqua {

class Container : public SceneSingleton<Container> {
public:
    void VelqAwake() override;
    void Term() override;

    void OnVelqInitialize();
    void OnInitLobby();
    void OnSequenceNotice();
    void OnClickInitStart();
    void DelegateApplicationFocus(VelqSDK::E_Application e);
    void Reconnect();

    // Scene references, set by the scene builder.
    Engine::GameObject* goContainerBindingList = nullptr;
    Engine::Component* uiCamera = nullptr;
    InitScreen* initScreen = nullptr;
    Engine::GameObject* rtLobby = nullptr;

    // The UI camera of the running root, else the camera named "UI" (views built without
    // the root, as in tests); none when neither exists.
    static Engine::Camera* UICamera();

protected:
    void Update() override;

private:
    Engine::Task StartupRoutine();
    Engine::Task ReconnectRoutine();
    int _applicationSubscription = 0;
    bool _reconnecting = false;
};

// The one component of the "Reconnect" scene: it loads the game scene again.
class ReconnectLoader : public Engine::Component {
protected:
    void OnCreate() override;

private:
    Engine::Task LoadRoutine();
};

// Carries scene-set values no game logic reads.
class GameManager : public SceneSingleton<GameManager> {
public:
    struct Food {
        std::vector<int> coolTimeSeconds;
    } food;
};

}  // namespace Velqua
