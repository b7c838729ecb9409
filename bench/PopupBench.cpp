// The common dialog: making it from its template the first time, and opening and closing
// the kept object afterwards, which should cost no building at all. Every round steps a
// frame, as the game would between two popups: what a show starts (its tween, the queued
// destruction of what it replaced) is finished there instead of piling up round after round.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupCommonTemplate.h"
#include "game/ui/PopupManager.h"

using namespace Velqua;

namespace {

// A canvas on a fresh world, with the dialog's template registered as the game does at
// start and its pictures read from the packaged content.
void FreshCanvas() {
    Engine::World::Reset();
    Engine::PlatformLog::SetEcho(false);
    Engine::Application::SetPackagedDataPath(std::string(VELQUA_BINARY_DIR) + "/packaged");
    PopupCommonTemplate::Register();
    Engine::Canvas::Create("Canvas");
}

void BM_PopupCommonFirstShow(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        FreshCanvas();
        state.ResumeTiming();
        if (!PopupManager::Instance()->Show<PopupCommon>()) {
            state.SkipWithError("the common dialog could not be made from its template");
            break;
        }
        state.PauseTiming();
        Engine::World::Step(1.0 / 60);
        state.ResumeTiming();
    }
    Engine::World::Reset();
}
BENCHMARK(BM_PopupCommonFirstShow);

void BM_PopupCommonReopen(benchmark::State& state) {
    FreshCanvas();
    PopupManager& popups = *PopupManager::Instance();
    PopupCommon* first = popups.Show<PopupCommon>();
    if (!first) {
        state.SkipWithError("the common dialog could not be made from its template");
        Engine::World::Reset();
        return;
    }
    first->HideImmediately();
    for (auto _ : state) {
        PopupCommon* p = popups.Show<PopupCommon>();
        p->TwoButton("Spend 10 coins?", nullptr, nullptr);
        p->HideImmediately();
        state.PauseTiming();
        Engine::World::Step(1.0 / 60);
        state.ResumeTiming();
    }
    Engine::World::Reset();
}
BENCHMARK(BM_PopupCommonReopen);

}  // namespace
