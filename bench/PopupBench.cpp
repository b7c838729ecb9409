// The common dialog: making it from its template the first time, and opening and closing
// the kept object afterwards, which should cost no building at all.
#include <benchmark/benchmark.h>

#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"

using namespace Velqua;

namespace {

void BM_PopupCommonFirstShow(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Engine::World::Reset();
        Engine::Canvas::Create("Canvas");
        state.ResumeTiming();
        benchmark::DoNotOptimize(PopupManager::Instance()->Show<PopupCommon>());
    }
    Engine::World::Reset();
}
BENCHMARK(BM_PopupCommonFirstShow);

void BM_PopupCommonReopen(benchmark::State& state) {
    Engine::World::Reset();
    Engine::Canvas::Create("Canvas");
    PopupManager& popups = *PopupManager::Instance();
    popups.Show<PopupCommon>()->HideImmediately();
    for (auto _ : state) {
        PopupCommon* p = popups.Show<PopupCommon>();
        p->TwoButton("Spend 10 coins?", nullptr, nullptr);
        p->HideImmediately();
    }
    Engine::World::Reset();
}
BENCHMARK(BM_PopupCommonReopen);

}  // namespace
