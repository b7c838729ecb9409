/*
 * Opens and closes in two halves. Show and Hide set the state, raise the cover and start a wait;
 * its end goes through Finish to OnShow or OnHide, which lower the cover and run the base class's
 * part.
 */
#include "game/ui/AnimatorPopup.h"

#include "game/shell/VelqSDK.h"
#include "game/sound/SoundManager.h"
#include "game/ui/AnimationPlayer.h"
#include "game/ui/CoverManager.h"

namespace Velqua {

void AnimatorPopup::Show() {
    CancelPending();
    // Comes before Play, because PlayAnimator ignores an animator on an inactive object.
    ShowState();
    CoverManager::Instance()->ShowDelay(CoverManager::E_Type::POPUP_ANIMATION, false, 0.5f);
    Play(true);
    SoundManager::PlayPopupOpenSound();
}

void AnimatorPopup::OnShow() {
    CancelPending();
    CoverManager::Instance()->Hide(CoverManager::E_Type::POPUP_ANIMATION);
    AbstractPopup::OnShow();
}

void AnimatorPopup::Hide() {
    // Also turns away a second Hide during the hide animation, as bNowShow is already false then.
    if (IsHide()) return;
    CancelPending();
    bNowShow = false;
    CoverManager::Instance()->ShowImmediately(CoverManager::E_Type::POPUP_ANIMATION, false);
    Play(false);
}

void AnimatorPopup::OnHide() {
    CancelPending();
    CoverManager::Instance()->Hide(CoverManager::E_Type::POPUP_ANIMATION);
    AbstractPopup::OnHide();
}

void AnimatorPopup::Play(bool show) {
    if (!animatorRoot) {
        _delay = StartCoroutine(DelayRoutine(show));
        return;
    }
    _animation = AnimationPlayer::PlayAnimator(animatorRoot,
                                               show ? POPUP_SHOW_ANIMATION_NAME : POPUP_HIDE_ANIMATION_NAME,
                                               [h = Engine::Handle<AnimatorPopup>(this), show] {
                                                   if (AnimatorPopup* p = h.Get()) {
                                                       // Cleared before Finish, whose CancelPending would
                                                       // otherwise stop the very task that is running this
                                                       // callback.
                                                       p->_animation = {};
                                                       p->Finish(show);
                                                   }
                                               });
}

void AnimatorPopup::Finish(bool show) {
    if (show)
        OnShow();
    else
        OnHide();
}

Engine::Task AnimatorPopup::DelayRoutine(bool show) {
    co_await Engine::NextFrame{};
    _delay = {};
    Finish(show);
}

void AnimatorPopup::CancelPending() {
    // The animation wait runs on the shell's runner and the delay on this component, so each is
    // stopped where it was started.
    if (_animation.isRunning())
        if (auto* sdk = VelqSDK::InstanceIfExists()) sdk->StopRoutine(_animation);
    if (_delay.isRunning()) StopCoroutine(_delay);
    _animation = {};
    _delay = {};
}

}  // namespace Velqua
