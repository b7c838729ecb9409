// A coin-tree test bench on top of the garden bench: chosen configuration values changed
// after the real tables are loaded, the silent sound device, the packaged pictures and
// fruit positions, the effects, and the farm view built under the lobby's rectangle and
// initialized as the lobby does it.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/SilentAudioDevice.h"
#include "engine/ui/Camera.h"
#include "game/effects/EffectManager.h"
#include "game/garden/CoinFruit.h"
#include "game/garden/Farm.h"
#include "game/garden/FarmBuilder.h"
#include "game/garden/Tree.h"
#include "game/shell/GameConfig.h"
#include "game/sound/SoundManager.h"
#include "game/tables/FontManager.h"
#include "tests/support/GardenFixture.h"

namespace Velqua::Test {

class CoinTreeFixture : public GardenFixture {
protected:
    // Configuration values the next SetUp puts in place of the shipped ones, and keys it
    // takes out.
    std::map<std::string, int> configOverrides;
    std::set<std::string> configRemoved;
    // Whether SetUp initializes the farm (tests that prepare the scene first say no).
    bool initializeFarm = true;

    void SetUp() override {
        GardenFixture::SetUp();
        auto& config = TableManager::Instance()->GetConfig()->dicConfigRow;
        for (const auto& [key, value] : configOverrides) {
            ASSERT_NE(config.Find(key), nullptr) << key;
            config.Find(key)->value = value;
        }
        for (const std::string& key : configRemoved) ASSERT_TRUE(config.Remove(key)) << key;
        // The first-launch record took its interval from the shipped table.
        if (auto it = configOverrides.find("grassSpawnSec"); it != configOverrides.end())
            record->grassSpawnSec = static_cast<float>(it->second);

        audio = std::make_shared<Engine::SilentAudioDevice>();
        Engine::AudioDevice::SetCurrent(audio);
        Engine::Application::SetPackagedDataPath(std::string(VELQUA_BINARY_DIR) + "/packaged");
        SoundManager* sound = SoundManager::Instance();
        AudioClipList bgm{Clip("bgm_cointree"), Clip("bgm_game")};
        AudioClipList sfx;
        for (const auto& [name, value] : EnumTraits<E_SFX>::members)
            if (value != E_SFX::NONE) sfx.push_back(Clip(std::string(name)));
        sound->SetClipLists(bgm, {}, sfx);

        camera = Engine::Camera::Find(GameConfig::CAMERA_UI);
        ASSERT_NE(camera, nullptr);
        lobby = Engine::GameObject::CreateRect("rtLobby", canvas, {0, 0});
        lobby->transform().SetAnchors({0, 0}, {1, 1});
        Engine::GameObject* effects = Engine::GameObject::CreateRect("EffectManager", canvas, {0, 0});
        effects->transform().SetAnchors({0, 0}, {1, 1});
        effects->AddComponent<EffectManager>()->_rtCanvas = canvas;
        EffectManager::Instance()->common()->nyangCoinPosition = [] { return Engine::Vector3(400, 880, 0); };

        // Captions take their texts once the fonts and the tables are there, as in the game.
        FontManager::Instance()->arrFont = {Engine::Font()};
        farm = FarmBuilder::Build(lobby);
        ASSERT_NE(farm, nullptr);
        tree = farm->tree();
        if (initializeFarm) farm->Initialize();
    }

    void TearDown() override {
        GardenFixture::TearDown();
        Table_Cat::SetRequiredEquipmentCheck({});
        Engine::Application::SetPackagedDataPath("");
        Engine::AudioDevice::SetCurrent(nullptr);
    }

    static std::shared_ptr<Engine::AudioClip> Clip(std::string name) {
        return Engine::SilentAudioDevice::MakeClip(std::move(name), 0.5);
    }
    int StartsOf(const std::string& clip) const {
        int n = 0;
        for (const auto& p : audio->played())
            if (p.clip == clip) ++n;
        return n;
    }

    // The centre of a slot's fruit on the screen (design pixels, y down).
    Engine::Vector2 FruitCentre(int slot) const {
        return tree->GetCatFlowerByIndex(slot)->hitRect().center();
    }
    // Puts a fruit of the cat into a slot and shows it, as after a start.
    CoinFruit* Hang(int slot, const std::string& catId = "OWO-05") {
        record->GetCatFlowerData(slot).SpawnCheat(catId, *record);
        tree->SpawnAll();
        return tree->GetCatFlowerByIndex(slot);
    }
    int OnTree() const { return static_cast<int>(tree->catFlowerSpawned().size()); }
    int Harvested(const std::string& catId) {
        const CatCollectData* entry = record->catCollectDataDic().Find(catId);
        return entry ? entry->count : 0;
    }

    std::shared_ptr<Engine::SilentAudioDevice> audio;
    Engine::Camera* camera = nullptr;
    Engine::GameObject* lobby = nullptr;
    Farm* farm = nullptr;
    Tree* tree = nullptr;
};

}  // namespace Velqua::Test
