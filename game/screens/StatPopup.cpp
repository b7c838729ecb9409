/*
 * Wires the close button on waking, and on each show opens the base popup first, then has every
 * listed item rebuild itself from its command row.
 */
#include "game/screens/StatPopup.h"

#include "engine/scene/Handle.h"
#include "game/sound/SoundManager.h"

namespace Velqua {

void StatPopup::VelqAwake() {
    Engine::Handle<StatPopup> self(this);
    if (_btnClose)
        _btnClose->onClick.AddListener([self] {
            if (StatPopup* p = self.Get()) p->OnClickClose();
        });
}

void StatPopup::Show() {
    AnimatorPopup::Show();
    for (StatPopupItem* item : items)
        if (item) item->SetData();
}

void StatPopup::OnClickClose() {
    SoundManager::PlayButtonSound();
    Hide();
}

}  // namespace Velqua
