// Tearing down many components at once (a big view destroyed, a scene unloaded): every
// component owns a task runner, so its cost follows what the scheduler pays per runner
// leaving. Also a frame's pass over the runners that stay after a teardown.
#include <benchmark/benchmark.h>

#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "engine/tasks/Scheduler.h"

using namespace Velqua::Engine;

namespace {

class Waiting : public Component {
protected:
    void OnCreate() override { StartCoroutine(Wait()); }

private:
    static Task Wait() {
        for (;;) co_await WaitForSeconds(1.0f);
    }
};

GameObject* Build(int n) {
    GameObject* root = GameObject::Create("root");
    for (int i = 0; i < n; ++i) GameObject::Create("c", root)->AddComponent<Waiting>();
    return root;
}

void BM_TearDownComponents(benchmark::State& state) {
    World::Reset();
    for (auto _ : state) {
        state.PauseTiming();
        // Some runners stay, as the rest of the game's would.
        GameObject* stays = Build(static_cast<int>(state.range(0)) / 10);
        GameObject* root = Build(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        GameObject::DestroyImmediate(root);
        World::Step(1.0 / 60);
        state.PauseTiming();
        GameObject::DestroyImmediate(stays);
        World::Step(1.0 / 60);
        state.ResumeTiming();
    }
    World::Reset();
}
BENCHMARK(BM_TearDownComponents)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A frame with 20,000 runners that wait a second, after as many more have gone.
void BM_FrameAfterTearDown(benchmark::State& state) {
    World::Reset();
    Build(20000);
    GameObject::DestroyImmediate(Build(20000));
    for (auto _ : state) World::Step(1.0 / 60);
    World::Reset();
}
BENCHMARK(BM_FrameAfterTearDown)->Unit(benchmark::kMillisecond);

}  // namespace
