/*
 * Fills its rows afresh on each show, after the base popup's own Show, and closes from a
 * handle-guarded button listener.
 */
#include "game/screens/PopupUpgrade.h"

#include <string>

#include "engine/scene/Handle.h"
#include "game/shell/EnumTraits.h"
#include "game/sound/SoundManager.h"

namespace Velqua {

void PopupUpgrade::VelqAwake() {
    Engine::Handle<PopupUpgrade> self(this);
    if (_buttonX)
        _buttonX->onClick.AddListener([self] {
            if (PopupUpgrade* p = self.Get()) p->OnClickX();
        });
}

void PopupUpgrade::Show() {
    PopupForTopCoin::Show();
    // Position i also picks the E_Equipment name, so the rows must not outnumber its members.
    for (size_t i = 0; i < _arrUpgradeElement.size(); ++i)
        if (UpgradeElement* row = _arrUpgradeElement[i])
            row->SetData(std::string(EnumTraits<E_Equipment>::members[i].first));
}

void PopupUpgrade::OnClickX() {
    SoundManager::PlayButtonSound();
    Hide();
}

}  // namespace Velqua
