// A popup that plays a show animation when it opens and a hide animation when it closes,
// holding the input cover meanwhile so no touch lands on a half-open screen. Without an
// animator it waits one frame instead. Opening plays the popup sound.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/Handle.h"
#include "game/ui/AbstractPopup.h"

namespace Velqua {

class AnimatorPopup : public AbstractPopup {
public:
    static constexpr const char* POPUP_SHOW_ANIMATION_NAME = "popup_animator_show";
    static constexpr const char* POPUP_HIDE_ANIMATION_NAME = "popup_animator_hide";

    // Set by the popup's template; may be empty.
    Engine::Animator* animatorRoot = nullptr;

    void Show() override;
    void OnShow() override;
    void Hide() override;
    void OnHide() override;

private:
    // A show started during a hide (or the other way round) drops the older wait, so its
    // end cannot close or finish the newer one.
    void CancelPending();
    void Play(bool show);
    void Finish(bool show);
    Engine::Task DelayRoutine(bool show);
    Engine::TaskHandle _animation;
    Engine::TaskHandle _delay;
};

}  // namespace Velqua
