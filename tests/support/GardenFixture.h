// A garden test bench: the UI frame, a fresh data folder with the stores set to user
// "uid", a device clock that moves only when told, the game's real tables and strings
// (read from content/text), a first-launch player record, and a canvas with the UI
// camera, ready for the garden's views to be built on.
#pragma once

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Preferences.h"
#include "engine/time/Clock.h"
#include "game/save/LocalDataManager.h"
#include "game/save/LocalPacketManager.h"
#include "game/save/PlayerPrefsManager.h"
#include "game/save/UserData.h"
#include "game/shell/InitScreenBuilder.h"
#include "game/shell/TextAssetSource.h"
#include "game/tables/TableManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/UiFixture.h"

namespace Velqua::Test {

class GardenFixture : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Engine::PlatformLog::SetEcho(false);
        Engine::Application::SetPersistentDataPath(dir.str());
        Engine::Preferences::Open((dir.path() / "prefs.json").string());
        clock = std::make_shared<Engine::VirtualClock>(
            Engine::DateTime(2026, 12, 24, 10, 0, 0, Engine::DateTimeKind::Local));
        Engine::DeviceClock::Set(clock);
        LocalDataManager::Instance().SetUID("uid");
        LocalPacketManager::Instance().SetUID("uid");
        PlayerPrefsManager::SetUID("uid");
        LoadContentTables();
        auto data = std::make_shared<CommonData>();
        data->FirstLaunch();
        data->Initialize();
        UserData::Instance().SetCommonData(data);
        record = data.get();
        canvas = MakeCanvas();
        BuildUICamera(Engine::GameObject::Create("Cameras"));
    }
    void TearDown() override {
        Engine::World::Reset();
        TextAssetSource::Set(nullptr, nullptr);
        UserData::NewInstance();
        LocalDataManager::Instance().Reset();
        LocalPacketManager::Instance().Reset();
        PlayerPrefsManager::Reset();
        Engine::Preferences::Close();
        Engine::DeviceClock::Set(nullptr);
        Engine::Application::SetPersistentDataPath("");
        UiFixture::TearDown();
        Engine::PlatformLog::SetEcho(true);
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
    void Advance(double seconds) { clock->Advance(Engine::TimeSpan::FromSeconds(seconds)); }
    static int ConfigValue(const std::string& key) {
        return TableManager::Instance()->GetConfigRow(key)->value;
    }

    TempDir dir;
    std::shared_ptr<Engine::VirtualClock> clock;
    CommonData* record = nullptr;
    Engine::GameObject* canvas = nullptr;
};

}  // namespace Velqua::Test
