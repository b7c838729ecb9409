// A garden test bench: the UI frame, the player's stores (see PlayerStores), the game's real tables and
// strings (read from content/text), a first-launch player record, and a canvas with the UI camera, ready for
// the garden's views to be built on.
#pragma once

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "engine/platform/Application.h"
#include "game/garden/CoinFruit.h"
#include "game/save/UserData.h"
#include "game/shell/TextAssetSource.h"
#include "game/startup/InitScreenBuilder.h"
#include "game/tables/TableManager.h"
#include "tests/support/PlayerStores.h"
#include "tests/support/UiFixture.h"

namespace Velqua::Test {

class GardenFixture : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        stores.SetUp();
        // The packaged content: pictures and the coin tree's fruit positions.
        Engine::Application::SetPackagedDataPath(std::string(VELQUA_BINARY_DIR) + "/packaged");
        CoinFruit::RegisterTemplate();
        LoadContentTables();
        auto data = std::make_shared<CommonData>();
        data->FirstLaunch();
        data->Initialize();
        UserData::Instance().SetCommonData(data);
        record = data.get();
        canvas = MakeCanvas();
        BuildUICamera(Engine::GameObject::Create("Cameras"));
        // The cameras fit the screen when they are made and switch back on a frame later.
        RunFrames(1);
    }
    void TearDown() override {
        Engine::World::Reset();
        TextAssetSource::Set(nullptr, nullptr);
        stores.TearDown();
        Engine::Application::SetPackagedDataPath("");
        UiFixture::TearDown();
    }

    static void LoadContentTables() {
        TextAssetSource::Set(
            [](const std::string& asset) -> std::optional<std::string> {
                std::string path = std::string(VELQUA_SOURCE_DIR) + "/content/text/" +
                                   (asset == "stringtable" ? "String/" : "Table/") + asset + ".csv";
                std::ifstream in(path, std::ios::binary);
                if (!in) return std::nullopt;
                return std::string(std::istreambuf_iterator<char>(in), {});
            },
            [](const std::string&) {});
        TableManager::Instance()->LoadAllData([] {});
    }

    // Moves the device clock without running frames (time away).
    void Advance(double seconds) { stores.Advance(seconds); }
    static int ConfigValue(const std::string& key) {
        return TableManager::Instance()->GetConfigRow(key)->value;
    }

    PlayerStores stores;
    CommonData* record = nullptr;
    Engine::GameObject* canvas = nullptr;
};

}  // namespace Velqua::Test
