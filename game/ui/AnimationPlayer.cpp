/*
 * Starts an animation or effect, then checks it once a frame and runs the completion callback when
 * it has ended. The waiting overloads hand a Handle, a copied name and the callback to a coroutine
 * by value, because the caller's arguments may be gone when it resumes. Stopping the returned task
 * drops the callback, which is how AnimatorPopup cancels a wait.
 */
#include "game/ui/AnimationPlayer.h"

#include "game/shell/VelqSDK.h"

namespace Velqua {

// An inactive object is left alone. Otherwise the animator is enabled, since StopAnimator may have
// turned it off, and the state restarts from its beginning even if it was already playing.
void AnimationPlayer::PlayAnimator(Engine::Animator* animator, const std::string& stateName) {
    if (!animator || !animator->gameObject()->activeInHierarchy()) return;
    animator->SetEnabled(true);
    animator->Play(stateName, 0.0f);
}

Engine::TaskHandle AnimationPlayer::PlayAnimator(Engine::Animator* animator, const std::string& stateName,
                                                 std::function<void()> onComplete) {
    return VelqSDK::Instance()->StartRoutine(
        PlayAnimatorRoutine(Engine::Handle<Engine::Animator>(animator), stateName, std::move(onComplete)));
}

Engine::Task AnimationPlayer::PlayAnimatorRoutine(Engine::Handle<Engine::Animator> animator,
                                                  std::string stateName, std::function<void()> onComplete) {
    PlayAnimator(animator.Get(), stateName);
    // One frame passes before the first look at normalizedTime, so it is not read in the same
    // frame as the Play call.
    co_await Engine::NextFrame{};
    for (;;) {
        // Fetched from the handle again after each wait, as the animator may have been destroyed
        // in the meantime.
        Engine::Animator* a = animator.Get();
        if (!a || !a->gameObject()->activeInHierarchy()) break;
        // The comparison is strict: at exactly 1.0 the wait goes on for another frame.
        if (a->normalizedTime() > 1.0f) break;
        co_await Engine::NextFrame{};
    }
    auto cb = std::move(onComplete);
    onComplete = nullptr;
    if (cb) cb();
}

void AnimationPlayer::StopAnimator(Engine::Animator* animator) {
    if (animator) animator->SetEnabled(false);
}

// Goes back to the start of the state and rebinds before disabling, where the overload above only
// disables.
void AnimationPlayer::StopAnimator(Engine::Animator* animator, const std::string& stateName) {
    if (!animator) return;
    animator->Play(stateName, 0.0f);
    animator->Rebind();
    animator->SetEnabled(false);
}

// Seconds into the first clip: a length of 2 at normalized time 0.5 gives 1. Nothing limits it to
// the clip's length, so 1.25 gives 2.5.
float AnimationPlayer::GetAnimatorTime(Engine::Animator* animator) {
    if (!animator) return 0.0f;
    return animator->firstClipLength() * animator->normalizedTime();
}

void AnimationPlayer::PlayLegacy(Engine::Animation* animation, const std::string& name) {
    if (animation) animation->Play(name);
}

Engine::TaskHandle AnimationPlayer::PlayLegacy(Engine::Animation* animation, const std::string& name,
                                               std::function<void()> onComplete) {
    return VelqSDK::Instance()->StartRoutine(
        PlayLegacyRoutine(Engine::Handle<Engine::Animation>(animation), name, std::move(onComplete)));
}

Engine::Task AnimationPlayer::PlayLegacyRoutine(Engine::Handle<Engine::Animation> animation, std::string name,
                                                std::function<void()> onComplete) {
    PlayLegacy(animation.Get(), name);
    // Checked before the first wait, so a clip that did not start ends the wait at once. A
    // missing or destroyed component ends it too: the caller's continuation must not be lost.
    for (;;) {
        Engine::Animation* a = animation.Get();
        if (!a || !a->IsPlaying(name)) break;
        co_await Engine::NextFrame{};
    }
    auto cb = std::move(onComplete);
    onComplete = nullptr;
    if (cb) cb();
}

Engine::TaskHandle AnimationPlayer::PlayParticleSystem(Engine::ParticleSystem* particleSystem,
                                                       std::function<void()> onComplete) {
    if (particleSystem) {
        particleSystem->gameObject()->SetActive(true);
        particleSystem->Play(true);
    }
    return VelqSDK::Instance()->StartRoutine(PlayParticleSystemRoutine(
        Engine::Handle<Engine::ParticleSystem>(particleSystem), std::move(onComplete)));
}

Engine::Task AnimationPlayer::PlayParticleSystemRoutine(Engine::Handle<Engine::ParticleSystem> particleSystem,
                                                        std::function<void()> onComplete) {
    if (Engine::ParticleSystem* ps = particleSystem.Get()) ps->Play(true);
    // A missing or destroyed system ends the wait at once: the caller's continuation must not be lost.
    for (;;) {
        Engine::ParticleSystem* ps = particleSystem.Get();
        // The wait follows IsAlive and has no time limit, so an effect that stays alive holds the
        // callback back until it ends or the task is stopped.
        if (!ps || !ps->IsAlive(true)) break;
        co_await Engine::NextFrame{};
    }
    auto cb = std::move(onComplete);
    onComplete = nullptr;
    if (cb) cb();
}

}  // namespace Velqua
