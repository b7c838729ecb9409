// Writing and reading the player record (CommonData with its 30 fruit slots, lists and
// dictionaries, about 11 KB), the record the game saves on every pause.
#include <benchmark/benchmark.h>

#include "engine/nrbf/NrbfReader.h"
#include "engine/nrbf/NrbfWriter.h"
#include "tests/nrbf/PlayerRecordFixture.h"

using namespace Velqua::Engine::Nrbf;

namespace {

void BM_NrbfWritePlayerRecord(benchmark::State& state) {
    Graph g;
    Velqua::Test::NrbfFixture::BuildPlayerRecord(g);
    size_t bytes = 0;
    for (auto _ : state) {
        auto out = NrbfWriter::Write(g);
        if (!out) state.SkipWithError(out.GetError().Message().c_str());
        bytes = out ? out->size() : 0;
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_NrbfWritePlayerRecord);

void BM_NrbfReadPlayerRecord(benchmark::State& state) {
    Graph g;
    Velqua::Test::NrbfFixture::BuildPlayerRecord(g);
    auto bytes = NrbfWriter::Write(g);
    if (!bytes) {
        state.SkipWithError(bytes.GetError().Message().c_str());
        return;
    }
    for (auto _ : state) {
        auto read = NrbfReader::Read(*bytes);
        if (!read) state.SkipWithError(read.GetError().Message().c_str());
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes->size()));
}
BENCHMARK(BM_NrbfReadPlayerRecord);

// The whole save cycle of the mapping layer: build the graph, write it.
void BM_NrbfBuildAndWritePlayerRecord(benchmark::State& state) {
    for (auto _ : state) {
        Graph g;
        Velqua::Test::NrbfFixture::BuildPlayerRecord(g);
        auto out = NrbfWriter::Write(g);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_NrbfBuildAndWritePlayerRecord);

}  // namespace
