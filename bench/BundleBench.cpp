// Costs of the content-delivery pieces: making the text bundle set at build time, and the
// file cipher over a 1 MiB buffer (about the size of the largest stored text bundle).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/bundle/BundleArchive.h"
#include "engine/bundle/ContentSetBuilder.h"
#include "engine/core/Log.h"
#include "engine/crypto/FileCipher.h"

namespace {

namespace fs = std::filesystem;
using namespace Velqua::Engine;

// A source tree like the game's: a few folders of CSV tables, rowsPerTable rows each.
class SourceTree {
public:
    SourceTree(int folders, int tablesPerFolder, int rowsPerTable) {
        std::string templ = (fs::temp_directory_path() / "velqua-bench-XXXXXX").string();
        if (!mkdtemp(templ.data())) std::abort();
        _root = templ;
        std::mt19937 rng(7);
        for (int f = 0; f < folders; ++f) {
            fs::path folder = _root / "text" / ("Folder" + std::to_string(f));
            fs::create_directories(folder);
            for (int t = 0; t < tablesPerFolder; ++t) {
                std::ofstream out(folder / ("Table" + std::to_string(f) + "_" + std::to_string(t) + ".csv"));
                out << "id,name,price,weight\nstring,string,int,int\n";
                for (int r = 0; r < rowsPerTable; ++r)
                    out << "OWO-" << r << ",cat" << r << "," << rng() % 1000 << "," << rng() % 100 << "\n";
            }
        }
    }
    ~SourceTree() {
        std::error_code ec;
        fs::remove_all(_root, ec);
    }
    fs::path Source() const { return _root / "text"; }
    fs::path Out() const { return _root / "out"; }

private:
    fs::path _root;
};

void BM_MakeContentSet(benchmark::State& state) {
    PlatformLog::SetEcho(false);
    SourceTree tree(4, static_cast<int>(state.range(0)), 200);
    for (auto _ : state) {
        auto set = ContentSetBuilder::Make(tree.Source());
        if (!set) state.SkipWithError("content set failed");
        benchmark::DoNotOptimize(set);
    }
}
BENCHMARK(BM_MakeContentSet)->Arg(3)->Arg(12)->Unit(benchmark::kMillisecond);

// The build-time step as ninja runs it when nothing changed: read, make, compare, write nothing.
void BM_BuildUnchangedContentSet(benchmark::State& state) {
    PlatformLog::SetEcho(false);
    SourceTree tree(4, 12, 200);
    ContentSetBuilder::Build(tree.Source(), tree.Out());
    for (auto _ : state) {
        if (!ContentSetBuilder::Build(tree.Source(), tree.Out())) state.SkipWithError("build failed");
    }
}
BENCHMARK(BM_BuildUnchangedContentSet)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> Buffer(size_t size) {
    std::vector<uint8_t> b(size);
    std::mt19937 rng(3);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
}

void BM_Encrypt1MiB(benchmark::State& state) {
    FileCipher cipher;
    std::vector<uint8_t> plain = Buffer(1 << 20);
    for (auto _ : state) benchmark::DoNotOptimize(cipher.Encrypt(plain));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(plain.size()));
}
BENCHMARK(BM_Encrypt1MiB);

void BM_Decrypt1MiB(benchmark::State& state) {
    FileCipher cipher;
    std::vector<uint8_t> encrypted = cipher.Encrypt(Buffer(1 << 20));
    for (auto _ : state) benchmark::DoNotOptimize(cipher.Decrypt(encrypted));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(encrypted.size()));
}
BENCHMARK(BM_Decrypt1MiB);

// What a loader does for a stored text bundle: decrypt it, open it from memory, read a table.
void BM_DecryptOpenAndReadBundle(benchmark::State& state) {
    PlatformLog::SetEcho(false);
    SourceTree tree(1, 10, 2000);
    auto set = ContentSetBuilder::Make(tree.Source());
    if (!set) {
        state.SkipWithError("content set failed");
        return;
    }
    FileCipher cipher;
    std::vector<uint8_t> stored = cipher.Encrypt(set->files.at("folder0"));
    for (auto _ : state) {
        auto plain = cipher.Decrypt(stored);
        auto archive = BundleArchive::OpenBytes(std::move(*plain));
        benchmark::DoNotOptimize(archive->ReadText("Table0_3"));
    }
    state.counters["bundle_bytes"] = static_cast<double>(stored.size());
}
BENCHMARK(BM_DecryptOpenAndReadBundle)->Unit(benchmark::kMicrosecond);

}  // namespace
