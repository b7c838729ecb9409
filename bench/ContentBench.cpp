// The text content start-up on the build's packaged set: a first launch (copy of the
// packaged set with encryption, the check, the name table) and a warm start (check and
// name table over the stored set), each to its completion callback, plus the first read of
// every table after it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/World.h"
#include "game/content/AssetBundleManager.h"
#include "game/content/AssetBundleUtility.h"

namespace {

namespace fs = std::filesystem;
using namespace Velqua;

const char* const kTables[] = {"Booster",   "Cat",  "Cat_Pot", "Command",  "Config",
                               "Equipment", "Food", "Item",    "Shop_Iap", "stringtable"};

class DataFolder {
public:
    DataFolder() {
        std::string templ = (fs::temp_directory_path() / "velqua-bench-XXXXXX").string();
        if (!mkdtemp(templ.data())) std::abort();
        _root = templ;
        Engine::PlatformLog::SetEcho(false);
        Engine::Application::SetPersistentDataPath(_root.string());
        Engine::Application::SetPackagedDataPath(std::string(VELQUA_BINARY_DIR) + "/packaged");
        AssetBundleUtility::ResetPaths();
        Engine::Preferences::Open((_root / "prefs.json").string());
    }
    ~DataFolder() {
        Engine::Preferences::Close();
        std::error_code ec;
        fs::remove_all(_root, ec);
    }
    void Forget() {
        std::error_code ec;
        fs::remove_all(_root / "TextAssets", ec);
        Engine::Preferences::DeleteAll();
    }

private:
    fs::path _root;
};

// Runs one start-up to its callback; frames are stepped by hand.
AssetBundleTextAssets* StartOnce(benchmark::State& state) {
    Engine::World::Reset();
    bool done = false;
    AssetBundleManager::Instance()->Initialize([&] { done = true; });
    for (int i = 0; i < 10000 && !done; ++i) Engine::World::Step(1.0 / 60);
    if (!done) state.SkipWithError("start-up did not complete");
    return AssetBundleManager::Instance()->textAssets();
}

void BM_FirstLaunch(benchmark::State& state) {
    DataFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        folder.Forget();
        state.ResumeTiming();
        AssetBundleTextAssets* text = StartOnce(state);
        if (text->copyCount() != 1) state.SkipWithError("the packaged set was not copied once");
    }
    Engine::World::Reset();
}
BENCHMARK(BM_FirstLaunch)->Unit(benchmark::kMillisecond);

void BM_WarmStart(benchmark::State& state) {
    DataFolder folder;
    StartOnce(state);
    for (auto _ : state) {
        AssetBundleTextAssets* text = StartOnce(state);
        if (text->copyCount() != 0) state.SkipWithError("a warm start copied");
    }
    Engine::World::Reset();
}
BENCHMARK(BM_WarmStart)->Unit(benchmark::kMillisecond);

// The first read of every table after a start: opens (decrypts) each bundle once.
void BM_ReadEveryTable(benchmark::State& state) {
    DataFolder folder;
    StartOnce(state);
    for (auto _ : state) {
        state.PauseTiming();
        AssetBundleManager::Instance()->UnloadAll();
        state.ResumeTiming();
        size_t bytes = 0;
        for (const char* name : kTables) {
            auto asset = AssetBundleManager::Instance()->textAssets()->GetAssetFromAssetBundle<TextAsset>(
                name, true, true);
            if (!asset) {
                state.SkipWithError("a table did not resolve");
                break;
            }
            bytes += asset->bytes().size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    Engine::World::Reset();
}
BENCHMARK(BM_ReadEveryTable)->Unit(benchmark::kMillisecond);

}  // namespace
