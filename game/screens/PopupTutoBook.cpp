/*
 * Hooks the close button up at awake through a handle, so the listener does nothing once the
 * handle no longer yields the book.
 */
#include "game/screens/PopupTutoBook.h"

#include "engine/scene/Handle.h"
#include "game/sound/SoundManager.h"

namespace Velqua {

void PopupTutoBook::VelqAwake() {
    Engine::Handle<PopupTutoBook> self(this);
    if (_buttonX)
        _buttonX->onClick.AddListener([self] {
            if (PopupTutoBook* p = self.Get()) p->OnClickX();
        });
}

void PopupTutoBook::OnClickX() {
    SoundManager::PlayButtonSound();
    Hide();
}

}  // namespace Velqua
