/*
 * Gives both buttons the same handler, which plays the click sound and hides the popup.
 */
#include "game/screens/PopupCatBookUndiscovered.h"

#include "game/sound/SoundManager.h"

namespace Velqua {

void PopupCatBookUndiscovered::VelqAwake() {
    for (Engine::Button* b : {_buttonX, _buttonApply})
        if (b)
            b->onClick.AddListener([this] {
                SoundManager::PlayButtonSound();
                Hide();
            });
}

}  // namespace Velqua
