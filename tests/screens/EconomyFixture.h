// The screens' bench with the whole garden: the lobby built on a canvas with the packaged
// pictures and fruit positions and initialized as at start-up, so the shopping popups act
// on the real farm and tree, and a recording notification service.
#pragma once

#include <memory>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/services/LocalNotifications.h"
#include "game/garden/CoinFruit.h"
#include "game/garden/Farm.h"
#include "game/garden/Lobby.h"
#include "game/garden/LobbyBuilder.h"
#include "game/garden/Tree.h"
#include "game/startup/InitScreenBuilder.h"
#include "game/ui/PopupCommon.h"
#include "tests/screens/ScreenFixture.h"

namespace Velqua::Test {

class EconomyFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        Engine::Application::SetPackagedDataPath(std::string(VELQUA_BINARY_DIR) + "/packaged");
        notifications = std::make_shared<Engine::RecordingLocalNotifications>();
        Engine::LocalNotifications::SetCurrent(notifications);
        CoinFruit::RegisterTemplate();
        LoadTables();
        // The record was made before the tables: it takes the spawn interval now.
        record->grassSpawnSec =
            static_cast<float>(TableManager::Instance()->GetConfigRow("grassSpawnSec")->value);
        BuildUICamera(Engine::GameObject::Create("Cameras"));
        lobby = LobbyBuilder::Build(MakeCanvas());
        lobby->Initialize();
        farm = lobby->farm();
        tree = farm->tree();
        Settle();
    }
    void TearDown() override {
        Engine::LocalNotifications::SetCurrent(nullptr);
        Engine::Application::SetPackagedDataPath("");
        ScreenFixture::TearDown();
    }

    // Empties every fruit slot, on the tree too.
    void ClearTree() {
        std::vector<CoinFruit*> hanging = tree->catFlowerSpawned();
        for (CoinFruit* fruit : hanging) fruit->Hide();
        for (CatFlowerData& slot : record->catFlowerDataList()) slot.Reset();
    }
    // Grows one fruit at once, as the spawn task would.
    void GrowFruit() { tree->SpawnCatFlower(); }
    void SetCoins(int coins) {
        record->ConsumeCoin(record->nyangCoin());
        record->AddCoin(coins);
    }
    // The common dialog when it is showing, else none.
    static PopupCommon* Dialog() {
        return Showing<PopupCommon>() ? PopupManager::Instance()->Get<PopupCommon>() : nullptr;
    }
    static bool Visible(Engine::GameObject* go) { return go && go->activeInHierarchy(); }
    static bool Visible(Engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

    std::shared_ptr<Engine::RecordingLocalNotifications> notifications;
    Lobby* lobby = nullptr;
    Farm* farm = nullptr;
    Tree* tree = nullptr;
};

}  // namespace Velqua::Test
