// A clean engine with stored preferences in a temporary folder, a device language the
// test chooses, and a string table to load on demand, so each test starts as a first
// launch on a device of its choice.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/DeviceLanguage.h"
#include "engine/prefs/Preferences.h"
#include "game/tables/LocalizationManager.h"
#include "game/tables/TableManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"
#include "tests/tables/TableFixture.h"

namespace Velqua::Test {

// The rows the localization tests read, on top of the small valid table set.
inline std::map<std::string, std::string> LocalizationTables() {
    std::map<std::string, std::string> t = SmallTables();
    t["stringtable"] +=
        "Free,무료,Free,無料\n"
        "Level,레벨,Level,レベル\n"
        "h,{0}시간,{0}h,{0}時間\n"
        "m,{0}분,{0}m,{0}分\n"
        "s,{0}초,{0}s,{0}秒\n";
    return t;
}

class LocalizationFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::PlatformLog::SetEcho(false);
        Engine::Preferences::Open(PrefsPath());
        LocalizationManager::NewInstance();
    }
    void TearDown() override {
        _assets.reset();
        EngineFixture::TearDown();
        Engine::Preferences::Close();
        Engine::DeviceLanguage::SetOverride(std::nullopt);
        LocalizationManager::NewInstance();
        Engine::PlatformLog::SetEcho(true);
    }

    std::string PrefsPath() const { return (_dir.path() / "prefs.json").string(); }
    static void SetDevice(Engine::SystemLanguage language) { Engine::DeviceLanguage::SetOverride(language); }
    static int StoredLanguage() { return Engine::Preferences::GetInt("localLang", -999); }

    // Loads every table (with the rows above) into the scene's table manager.
    TableManager* LoadTables() {
        _assets = std::make_unique<FakeAssets>(LocalizationTables());
        TableManager* tables = TableManager::Instance();
        tables->LoadAllData([] {});
        EXPECT_TRUE(tables->isLoadComplete());
        return tables;
    }
    static std::string Local(const std::string& id) {
        const Table_stringtableRow* row = TableManager::Instance()->GetstringtableRow(id);
        return row ? row->GetLocalString() : "<no row " + id + ">";
    }

private:
    TempDir _dir;
    std::unique_ptr<FakeAssets> _assets;
};

}  // namespace Velqua::Test
