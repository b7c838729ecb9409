#include "game/screens/PopupCatBookUndiscovered.h"

#include "game/sound/SoundManager.h"

namespace Velqua {

void PopupCatBookUndiscovered::VelqAwake() {
    for (Engine::Button* b : {_buttonX, _buttonApply})
        if (b)
            b->onClick.AddListener([this] {
                SoundManager::Instance()->sfx()->Play(E_SFX::button);
                Hide();
            });
}

}  // namespace Velqua
