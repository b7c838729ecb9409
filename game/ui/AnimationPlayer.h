// Plays animator states, legacy animation clips and particle effects, and tells the caller
// when they have finished. The waits run on the shell's task runner, so they go on while the
// animated object's own view is hidden; the callback also runs when the animator went
// inactive before its state ended, or when the component is gone.
#pragma once

#include <functional>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/tasks/Task.h"

namespace Velqua {

class AnimationPlayer {
public:
    static void PlayAnimator(Engine::Animator* animator, const std::string& stateName);
    static Engine::TaskHandle PlayAnimator(Engine::Animator* animator, const std::string& stateName,
                                           std::function<void()> onComplete);
    template <class T>
    static Engine::TaskHandle PlayAnimator(Engine::Animator* animator, const std::string& stateName,
                                           std::function<void(T)> onComplete, T param) {
        return PlayAnimator(animator, stateName, [cb = std::move(onComplete), param]() mutable {
            if (cb) cb(param);
        });
    }
    static void StopAnimator(Engine::Animator* animator);
    static void StopAnimator(Engine::Animator* animator, const std::string& stateName);
    static float GetAnimatorTime(Engine::Animator* animator);

    static void PlayLegacy(Engine::Animation* animation, const std::string& name);
    static Engine::TaskHandle PlayLegacy(Engine::Animation* animation, const std::string& name,
                                         std::function<void()> onComplete);
    static Engine::TaskHandle PlayParticleSystem(Engine::ParticleSystem* particleSystem,
                                                 std::function<void()> onComplete);

private:
    static Engine::Task PlayAnimatorRoutine(Engine::Handle<Engine::Animator> animator, std::string stateName,
                                            std::function<void()> onComplete);
    static Engine::Task PlayLegacyRoutine(Engine::Handle<Engine::Animation> animation, std::string name,
                                          std::function<void()> onComplete);
    static Engine::Task PlayParticleSystemRoutine(Engine::Handle<Engine::ParticleSystem> particleSystem,
                                                  std::function<void()> onComplete);
};

}  // namespace Velqua
