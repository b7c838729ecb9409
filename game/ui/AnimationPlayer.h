// Plays animator states and tells the caller when they have finished. The waits run on
// the shell's task runner, so they go on while the animated object's own view is hidden;
// the callback also runs when the animator went inactive before its state ended.
#pragma once

#include <functional>
#include <string>

#include "engine/anim/Animator.h"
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

private:
    static Engine::Task PlayAnimatorRoutine(Engine::Handle<Engine::Animator> animator, std::string stateName,
                                            std::function<void()> onComplete);
};

}  // namespace Velqua
