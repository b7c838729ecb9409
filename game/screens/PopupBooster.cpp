/*
 * Connects the close button to a click sound and the hiding of the popup, through a handle that
 * turns late clicks into no-ops.
 */
#include "game/screens/PopupBooster.h"

#include "engine/scene/Handle.h"
#include "game/sound/SoundManager.h"

namespace Velqua {

void PopupBooster::VelqAwake() {
    Engine::Handle<PopupBooster> self(this);
    if (_buttonX)
        _buttonX->onClick.AddListener([self] {
            if (PopupBooster* p = self.Get()) p->OnClickX();
        });
}

void PopupBooster::OnClickX() {
    SoundManager::PlayButtonSound();
    Hide();
}

}  // namespace Velqua
