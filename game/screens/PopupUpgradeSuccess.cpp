/*
 * Shows the result of an upgrade: SetData lights the pips, switches to the piece's thumbnail and
 * writes the level, and the button closes the popup. Circles and thumbnails are set both on and
 * off, so a second call leaves none lit from the first.
 */
#include "game/screens/PopupUpgradeSuccess.h"

#include "engine/scene/Handle.h"
#include "engine/util/CompositeFormat.h"
#include "game/shell/CommonResource.h"
#include "game/sound/SoundManager.h"
#include "game/ui/LocalText.h"

namespace Velqua {

void PopupUpgradeSuccess::VelqAwake() {
    Engine::Handle<PopupUpgradeSuccess> self(this);
    if (_buttonApply)
        _buttonApply->onClick.AddListener([self] {
            if (PopupUpgradeSuccess* p = self.Get()) p->OnClickApply();
        });
}

void PopupUpgradeSuccess::SetData(E_Equipment eEquipment, int nLevel) {
    // Level 2 lights circles 0 and 1 and turns the rest off; a level above the count lights them
    // all.
    for (size_t i = 0; i < _arrGoCircle.size(); ++i)
        if (_arrGoCircle[i]) _arrGoCircle[i]->SetActive(static_cast<int>(i) < nLevel);
    const size_t shown = static_cast<size_t>(eEquipment);
    for (size_t i = 0; i < _arrGoThumb.size(); ++i)
        if (_arrGoThumb[i]) _arrGoThumb[i]->SetActive(i == shown);
    // A value past the three thumbnails leaves them all off and skips the picture.
    if (shown < _arrImageThumb.size() && _arrImageThumb[shown])
        _arrImageThumb[shown]->SetSprite(CommonResource::Instance()->GetEquipmentSprite(eEquipment, nLevel));
    if (_textLevel) _textLevel->SetText(Engine::CompositeFormat(LocalText::Get("Level"), {nLevel}));
}

void PopupUpgradeSuccess::OnClickApply() {
    SoundManager::PlayButtonSound();
    Hide();
}

}  // namespace Velqua
