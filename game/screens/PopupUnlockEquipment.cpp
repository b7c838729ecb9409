/*
 * Connects its one button to closing, and on showing lets the base class run first, then plays the
 * medal sound.
 */
#include "game/screens/PopupUnlockEquipment.h"

#include "game/sound/SoundManager.h"

namespace Velqua {

void PopupUnlockEquipment::VelqAwake() {
    if (_buttonApply) _buttonApply->onClick.AddListener([this] { OnClickApply(); });
}

void PopupUnlockEquipment::OnShow() {
    AlarmSequencePopup::OnShow();
    SoundManager::Instance()->sfx()->Play(E_SFX::sfx_medal);
}

void PopupUnlockEquipment::OnClickApply() {
    SoundManager::PlayButtonSound();
    Hide();
}

}  // namespace Velqua
