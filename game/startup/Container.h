// The application root. It shows the title screen and runs start-up in its fixed order,
// turns application events into saving and applying the time away once the game is
// playing, answers the back key, and performs the soft restart.
#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Camera.h"
#include "game/shell/SceneSingleton.h"
#include "game/shell/VelqSDK.h"
#include "game/startup/InitScreen.h"
#include "game/startup/VelqSDKInitializer.h"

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

    // The steps of start-up, of leaving and of the reconnect that take more than one call.
    // They need no root, so each can also run on its own.

    // Both record stores and the stored preferences keep the player's data under this id.
    static void SetUserId(const std::string& uid);
    // Opens or creates the player record; purchases paid for and not yet given (a kill on
    // the way) are given now, once.
    static void InitializePlayerRecord();
    // The stored sound choices, then the pot's music.
    static void InitializeSound();
    // The player's analytics choice, the analytics check (not waited for) and the network watch.
    static void InitializeAnalytics();
    // The store, with the loading cover allowed; a purchase it delivers goes to the lobby,
    // or is given at once while there is no lobby.
    static void InitializeStore();
    // Coins still flying to the counter are credited, then every record is saved.
    static void SaveAll();
    static void ResetStores();
    // The plain managers the reconnect starts again with.
    static void ReplacePlainManagers();

protected:
    void Update() override;

private:
    Engine::Task StartupRoutine();
    Engine::Task ReconnectRoutine();
    void ShowQuitQuestion();
    VelqSDKInitializer _sdkInitializer;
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
