// What tweens and effect sounds cost a frame: a frame with many coins in flight at once,
// and a burst of effect plays in one frame (only the first of each effect starts a voice).
#include <benchmark/benchmark.h>

#include "engine/anim/Tween.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/scene/World.h"
#include "game/sound/SoundManager.h"

namespace {

using namespace Velqua;

// The frames that advance n path tweens are timed; creating the tweens is not. Each coin gets its
// own middle waypoint, (i, 500), so the paths differ.
void BM_FrameWithPathTweens(benchmark::State& state) {
    Engine::World::Reset();
    const int n = static_cast<int>(state.range(0));
    std::vector<Engine::GameObject*> coins;
    for (int i = 0; i < n; ++i) coins.push_back(Engine::GameObject::Create("Coin"));
    auto restart = [&] {
        for (int i = 0; i < n; ++i)
            Engine::Tween::Path(coins[static_cast<size_t>(i)], {{0, 0}, {float(i), 500}, {400, 900}}, 1.5f,
                                Engine::Ease::InOutSine);
    };
    restart();
    for (auto _ : state) {
        Engine::World::Step(1.0 / 60);
        // A path lasts 1.5 s, about 90 steps of 1/60 s, so the tweens run out many times in a long
        // run. Starting them again with the timer paused keeps the measured frames full of moving
        // coins.
        if (Engine::Tween::playingCount() == 0) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
    }
    // One item is one tween advanced by one frame, which makes the rates for 10, 100 and 1000
    // coins comparable.
    state.SetItemsProcessed(state.iterations() * n);
    Engine::World::Reset();
    Engine::World::Step(1.0 / 60);
}
BENCHMARK(BM_FrameWithPathTweens)->Arg(10)->Arg(100)->Arg(1000);

void BM_EffectBurstInOneFrame(benchmark::State& state) {
    Engine::World::Reset();
    Engine::AudioDevice::SetCurrent(std::make_shared<Engine::SilentAudioDevice>());
    SoundManager* sound = SoundManager::Instance();
    AudioClipList sfx;
    // NONE stands for no effect, so it gets no clip.
    for (const auto& [name, value] : EnumTraits<E_SFX>::members)
        if (value != E_SFX::NONE) sfx.push_back(Engine::SilentAudioDevice::MakeClip(std::string(name), 0.3));
    sound->SetClipLists({}, {}, sfx);
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i) sound->sfx()->Play(E_SFX::sfx_coin_fly);
        Engine::World::Step(1.0 / 60);
    }
    // The world is reset while the silent device is still current, and only then is the device
    // dropped.
    Engine::World::Reset();
    Engine::AudioDevice::SetCurrent(nullptr);
}
BENCHMARK(BM_EffectBurstInOneFrame);

}  // namespace
