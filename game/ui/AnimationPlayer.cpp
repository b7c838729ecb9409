#include "game/ui/AnimationPlayer.h"

#include "game/shell/VelqSDK.h"

namespace Velqua {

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

Engine::Task AnimationPlayer::PlayAnimatorRoutine(Engine::Handle<Engine::Animator> animator, std::string stateName,
                                                  std::function<void()> onComplete) {
    PlayAnimator(animator.Get(), stateName);
    co_await Engine::NextFrame{};
    for (;;) {
        Engine::Animator* a = animator.Get();
        if (!a || !a->gameObject()->activeInHierarchy()) break;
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

void AnimationPlayer::StopAnimator(Engine::Animator* animator, const std::string& stateName) {
    if (!animator) return;
    animator->Play(stateName, 0.0f);
    animator->Rebind();
    animator->SetEnabled(false);
}

float AnimationPlayer::GetAnimatorTime(Engine::Animator* animator) {
    if (!animator) return 0.0f;
    return animator->firstClipLength() * animator->normalizedTime();
}

}  // namespace Velqua
