// The player's storage for a test: a fresh data folder with the stores set to user "uid",
// the stored preferences open in it, and a device clock that moves only when told. Set
// up and torn down by the fixture that owns it.
#pragma once

#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Preferences.h"
#include "engine/time/Clock.h"
#include "game/save/LocalDataManager.h"
#include "game/save/LocalPacketManager.h"
#include "game/save/PlayerPrefsManager.h"
#include "game/save/UserData.h"
#include "game/tables/Table_Cat.h"
#include "tests/support/TempDir.h"

namespace Velqua::Test {

class PlayerStores {
public:
    void SetUp() {
        Engine::PlatformLog::SetEcho(false);
        Engine::Application::SetPersistentDataPath(dir.str());
        Engine::Preferences::Open((dir.path() / "prefs.json").string());
        clock = std::make_shared<Engine::VirtualClock>(
            Engine::DateTime(2026, 12, 24, 10, 0, 0, Engine::DateTimeKind::Local));
        Engine::DeviceClock::Set(clock);
        LocalDataManager::Instance().SetUID("uid");
        LocalPacketManager::Instance().SetUID("uid");
        PlayerPrefsManager::SetUID("uid");
    }
    void TearDown() {
        UserData::NewInstance();
        LocalDataManager::Instance().Reset();
        LocalPacketManager::Instance().Reset();
        PlayerPrefsManager::Reset();
        Table_Cat::SetRequiredEquipmentCheck({});
        Engine::Preferences::Close();
        Engine::DeviceClock::Set(nullptr);
        Engine::Application::SetPersistentDataPath("");
        Engine::PlatformLog::SetEcho(true);
    }
    // Moves the device clock without running frames (time away).
    void Advance(double seconds) { clock->Advance(Engine::TimeSpan::FromSeconds(seconds)); }

    TempDir dir;
    std::shared_ptr<Engine::VirtualClock> clock;
};

}  // namespace Velqua::Test
