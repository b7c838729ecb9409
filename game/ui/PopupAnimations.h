// The show and hide animations shared by the game's popups: the window pops in from a
// smaller size with a slight overshoot while the dimmed backdrop fades in, and shrinks a
// little while the backdrop fades out on hide. Built as animator states on the popup.
#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace Velqua {

class PopupAnimations {
public:
    static constexpr float SHOW_SECONDS = 0.25f;
    static constexpr float HIDE_SECONDS = 0.15f;

    // The window's scale and the backdrop's opacity t seconds into each animation.
    static float ShowScale(float t);
    static float HideScale(float t);
    static float ShowFade(float t);
    static float HideFade(float t);

    // Adds an animator with the states "popup_animator_show" and "popup_animator_hide" to
    // the popup's root. The parts (the window and whatever sits on it) scale together about
    // the root's centre from the places they have now. The backdrop may be empty; its
    // colour's alpha at full is dimAlpha.
    static Engine::Animator* Add(Engine::GameObject* root, const std::vector<Engine::GameObject*>& parts,
                                 Engine::Image* backdrop, float dimAlpha);
};

}  // namespace Velqua
