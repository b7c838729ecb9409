// The player record's costs: one save to its file (encode, back up the old file, write
// whole and flush) and one load at start-up, the encoding and decoding alone, and the
// catch-up for a year away (fruit slots, wither loss, the three care stats).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "game/save/CommonDataRecord.h"
#include "game/save/LocalDataManager.h"
#include "game/save/UserData.h"
#include "game/shell/TextAssetSource.h"
#include "game/tables/TableManager.h"

using namespace Velqua;

namespace {

std::shared_ptr<Engine::VirtualClock> theClock;

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::PlatformLog::SetEcho(false);
    static char folder[] = "/tmp/velqua-bench-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    // The records written go with the process (after the table manager, registered below).
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    Engine::Application::SetPersistentDataPath(folder);
    LocalDataManager::Instance().SetUID("uid");
    theClock = std::make_shared<Engine::VirtualClock>(
        Engine::DateTime(2026, 12, 24, 10, 0, 0, Engine::DateTimeKind::Local));
    Engine::DeviceClock::Set(theClock);
    static const std::map<std::string, std::string> tables = {
        {"Booster", "h\nt\niap_spped,a,b,SPEED,1,0,0,20,0\n"},
        {"Cat",
         "h\nt\nOWO-01,a,b,1,10,\"1,1,1\",1\nOWO-02,a,b,1,5,\"1,1,1\",2\nOWO-03,a,b,1,2,\"1,2,1\",3\n"},
        {"Cat_Pot", "h\nt\nOWO-31,a,b,2,1,OWO-01,100,1,10,150,10\n"},
        {"Command", "h\nt\n"},
        {"Config",
         "h\nt\ngrassSpawnSec,60\ngrassGrowSec,60\nwitherSec,3600\nHappinessSec,300\nFoodSec,240\n"
         "HealthSec,360\n"},
        {"Equipment", "h\nt\nSPEAKER_1,SPEAKER,1,1,0,\nWATER_1,WATER,1,1,0,\nFENCE_1,FENCE,1,1,0,\n"},
        {"Food", "h\nt\nFood_3,MEAL,F,0,3,10,10800\n"},
        {"Item", "h\nt\n"},
        {"Shop_Iap", "h\nt\n"},
        {"stringtable", "h\nt\na,ko,en,ja\n"}};
    TextAssetSource::Set([](const std::string& name) -> std::optional<std::string> {
        auto it = tables.find(name);
        return it == tables.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
    TableManager::Instance()->LoadAllData([] {});
    if (!TableManager::Instance()->isLoadComplete()) std::abort();
    // The table manager's object must go before the engine's own statics do.
    std::atexit([] { Engine::World::Reset(); });
}

// A record with every list and dictionary in use: all slots spawned, thirty cats
// collected, forty pot cats with best heights, harvests and detail views.
std::shared_ptr<CommonData> FullRecord() {
    auto d = std::make_shared<CommonData>();
    d->FirstLaunch();
    d->Initialize();
    d->SetFoodIndex(3);
    for (CatFlowerData& slot : d->_listCatFlowerData) slot.Spawn(CommonData::GetDiffFromStandard(), *d);
    for (int i = 1; i <= 30; ++i) {
        std::string id = "OWO-" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        for (int k = 0; k < i; ++k) d->AddCatCollectData(id);
    }
    for (int i = 0; i < 40; ++i) {
        std::string id = "OWO-" + std::to_string(31 + i);
        d->SetBestTall(id, 100 + i);
        d->AddHarvestCount(id);
        d->SetCatDetailView(id);
    }
    for (int t = 0; t < 8; ++t) d->SetTutorialWatched(t);
    d->AddCoin(123456);
    return d;
}

void BM_SaveRecordToFile(benchmark::State& state) {
    SetUpOnce();
    auto d = FullRecord();
    UserData::Instance().SetCommonData(d);
    for (auto _ : state) d->Save();
}
BENCHMARK(BM_SaveRecordToFile)->Unit(benchmark::kMicrosecond);

void BM_LoadRecordFromFile(benchmark::State& state) {
    SetUpOnce();
    auto d = FullRecord();
    d->Save();
    for (auto _ : state) {
        CommonData loaded;
        if (!LocalDataManager::Instance().Open(loaded)) state.SkipWithError("not loaded");
        loaded.Initialize();
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadRecordFromFile)->Unit(benchmark::kMicrosecond);

void BM_EncodeRecord(benchmark::State& state) {
    SetUpOnce();
    auto d = FullRecord();
    std::string reason;
    size_t size = 0;
    for (auto _ : state) {
        auto bytes = RecordBytes::Encode(*d, reason);
        size = bytes ? bytes->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(size);
    // The bench table decodes this record with the reference reader too.
    if (const char* out = std::getenv("VELQUA_RECORD_WRITE")) {
        auto bytes = RecordBytes::Encode(*d, reason);
        std::ofstream f(out, std::ios::binary);
        if (bytes)
            f.write(reinterpret_cast<const char*>(bytes->data()),
                    static_cast<std::streamsize>(bytes->size()));
        if (!bytes || !f) state.SkipWithError("the record file was not written");
    }
}
BENCHMARK(BM_EncodeRecord)->Unit(benchmark::kMicrosecond);

void BM_DecodeRecord(benchmark::State& state) {
    SetUpOnce();
    std::string reason;
    auto bytes = RecordBytes::Encode(*FullRecord(), reason);
    for (auto _ : state) {
        CommonData loaded;
        if (!RecordBytes::Decode(*bytes, loaded, reason)) state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_DecodeRecord)->Unit(benchmark::kMicrosecond);

// Decoding a record file as it stands (VELQUA_RECORD_FILE names it: a file the reference
// .NET writer made, or the one BM_EncodeRecord writes), bytes to the player record.
void BM_DecodeRecordFile(benchmark::State& state) {
    SetUpOnce();
    const char* path = std::getenv("VELQUA_RECORD_FILE");
    if (!path) {
        state.SkipWithError("VELQUA_RECORD_FILE names no file");
        return;
    }
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::string reason;
    for (auto _ : state) {
        CommonData loaded;
        if (!RecordBytes::Decode(bytes, loaded, reason)) {
            state.SkipWithError(("not decoded: " + reason).c_str());
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DecodeRecordFile)->Unit(benchmark::kMicrosecond);

// Away for a year with empty slots, the food long gone and the stats' times a year old;
// the happiness protection lasts the whole year.
void BM_OfflineCatchUpAfterAYear(benchmark::State& state) {
    SetUpOnce();
    auto base = FullRecord();
    for (CatFlowerData& slot : base->_listCatFlowerData) slot.Reset();
    auto now = Engine::DeviceClock::Now();
    base->_nLeaveTime = CommonData::GetDiffFromStandard() - 365 * 86400;
    base->_dicGoalTime.Set(E_GoalTime::FOOD, base->_nLeaveTime + 10800);
    CatFlowerGrowData& g = base->_catFlowerGrowData;
    g._happiness = g._fullness = g._health = 100;
    g._happinessTime = g._fullnessTime = g._healthTime = now.AddDays(-365);
    base->defendHappinessTime = now.AddDays(1);
    UserData::Instance().SetCommonData(base);
    for (auto _ : state) {
        state.PauseTiming();
        CommonData d = *base;
        state.ResumeTiming();
        d.CalculateOfflineTime();
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_OfflineCatchUpAfterAYear)->Unit(benchmark::kMicrosecond);

}  // namespace
