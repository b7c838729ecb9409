/*
 * Draws one piece of equipment from the player's record and the equipment table, and turns button
 * presses into changes of that record. SetData stores the name and calls SetDisplay, which reads
 * the levels, finds the table row and refreshes pictures, buttons and garden. The click handlers
 * work from the _row and _nSelectedDisplayLevel left by the last SetDisplay, so SetData comes
 * first. Changes go to the record and reach the screen through another SetDisplay.
 */
#include "game/screens/UpgradeElement.h"

#include "engine/scene/Handle.h"
#include "engine/util/CompositeFormat.h"
#include "game/garden/Farm.h"
#include "game/garden/Lobby.h"
#include "game/save/UserData.h"
#include "game/screens/PopupUpgrade.h"
#include "game/screens/PopupUpgradeCondition.h"
#include "game/screens/PopupUpgradeSuccess.h"
#include "game/shell/CommonResource.h"
#include "game/shell/Debug.h"
#include "game/shell/GameConfig.h"
#include "game/sound/SoundManager.h"
#include "game/tables/TableManager.h"
#include "game/ui/LocalText.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

namespace {

void SetActive(Engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void SetActive(Engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

}  // namespace

void UpgradeElement::OnCreate() {
    Engine::Handle<UpgradeElement> self(this);
    // Absent buttons are skipped. The listener holds a handle, not the raw pointer, and a press
    // does nothing when Get() returns null.
    auto wire = [self](Engine::Button* b, void (UpgradeElement::*handler)()) {
        if (b)
            b->onClick.AddListener([self, handler] {
                if (UpgradeElement* e = self.Get()) (e->*handler)();
            });
    };
    wire(_buttonLeft, &UpgradeElement::OnClickLeft);
    wire(_buttonRight, &UpgradeElement::OnClickRight);
    wire(_buttonLock, &UpgradeElement::OnClickLock);
    wire(_buttonUpgrade, &UpgradeElement::OnClickUpgrade);
}

// Null when there is no record or it yields no such piece, so callers test the result before using
// it.
EquipmentData* UpgradeElement::Equipment() const {
    CommonData* record = UserData::Instance().commonData();
    return record ? record->GetEquipmentData(eEquipment) : nullptr;
}

void UpgradeElement::SetData(const std::string& strName) {
    _strName = strName;
    SetDisplay();
}

// False also when no table row was found, so a true result guarantees that _row is set; SetDisplay
// depends on this when it reads the price.
bool UpgradeElement::HasRequiredCat() const {
    CommonData* record = UserData::Instance().commonData();
    return _row && record && record->GetCatCollectData(_row->required_cat).count > 0;
}

void UpgradeElement::SetDisplay() {
    const EquipmentData* equipment = Equipment();
    if (!equipment) {
        Debug::LogError("UpgradeElement: the record has no equipment " + _strName);
        return;
    }
    _nSelectedDisplayLevel = equipment->displayLevel;
    const int level = equipment->level;
    const TableManager* tables = TableManager::InstanceIfExists();
    // The key uses the owned level, not the displayed one: WATER owned at 3 and shown at 2 looks
    // up WATER_3, whose price the next upgrade costs.
    _row = tables ? tables->GetEquipmentRow(Engine::CompositeFormat("{0}_{1}", {_strName, level})) : nullptr;
    if (!_row) Debug::LogError("UpgradeElement: no equipment row " + _strName + "_" + std::to_string(level));

    // Level 2 lights circles 0 and 1.
    for (size_t i = 0; i < _arrGoCircle.size(); ++i)
        SetActive(_arrGoCircle[i], static_cast<int>(i) < _nSelectedDisplayLevel);
    if (_textLevel)
        _textLevel->SetText(Engine::CompositeFormat(LocalText::Get("Level"), {_nSelectedDisplayLevel}));

    // Level 1 swaps the picture for the no-item mark; a sprite is requested only from level 2 up.
    if (_nSelectedDisplayLevel <= 1) {
        SetActive(_imageThumb, false);
        SetActive(_goNoItem, true);
    } else {
        if (_imageThumb)
            _imageThumb->SetSprite(
                CommonResource::Instance()->GetEquipmentSprite(eEquipment, _nSelectedDisplayLevel));
        SetActive(_imageThumb, true);
        SetActive(_goNoItem, false);
    }

    // Owned 3 and shown 3 leaves only the left arrow usable; at owned 1 both are off.
    if (_buttonLeft) _buttonLeft->SetInteractable(_nSelectedDisplayLevel > 1);
    if (_buttonRight) _buttonRight->SetInteractable(_nSelectedDisplayLevel < level);

    if (level >= GameConfig::EQUIPMENT_MAX_LEVEL) {
        SetActive(_goMaxLevel, true);
        SetActive(_buttonLock, false);
        SetActive(_buttonUpgrade, false);
    } else {
        SetActive(_goMaxLevel, false);
        bool unlocked = HasRequiredCat();
        SetActive(_buttonLock, !unlocked);
        SetActive(_buttonUpgrade, unlocked);
        if (!unlocked && _textNextCatId)
            _textNextCatId->SetText(
                Engine::CompositeFormat(LocalText::Get("Upgrade_Info"), {_row ? _row->required_cat : ""}));
        if (unlocked && _textCoin) _textCoin->SetText(Engine::CompositeFormat("{0:n0}", {_row->price}));
    }

    // The garden shows the piece at the level chosen here.
    if (Lobby* lobby = Lobby::InstanceIfExists())
        if (Farm* farm = lobby->farm()) {
            farm->SetEquipment(eEquipment);
            if (eEquipment == E_Equipment::SPEAKER) farm->SetActiveSpeaker(_nSelectedDisplayLevel);
        }
}

void UpgradeElement::SetDisplayLevel(int nDisplayLevel) {
    // Stored before SetDisplay, which reads the display level back from the record; the other way
    // round the old level would be drawn.
    if (EquipmentData* equipment = Equipment()) equipment->displayLevel = nDisplayLevel;
    SetDisplay();
}

void UpgradeElement::OnClickLeft() {
    SoundManager::PlayButtonSound();
    if (_nSelectedDisplayLevel <= 1) return;
    SetDisplayLevel(_nSelectedDisplayLevel - 1);
}

void UpgradeElement::OnClickRight() {
    SoundManager::PlayButtonSound();
    const EquipmentData* equipment = Equipment();
    if (!equipment || _nSelectedDisplayLevel >= equipment->level) return;
    SetDisplayLevel(_nSelectedDisplayLevel + 1);
}

void UpgradeElement::OnClickLock() {
    if (!_row) return;
    if (PopupUpgradeCondition* popup = PopupManager::Instance()->Show<PopupUpgradeCondition>())
        popup->SetData(_row->required_cat);
}

void UpgradeElement::OnClickUpgrade() {
    EquipmentData* equipment = Equipment();
    CommonData* record = UserData::Instance().commonData();
    // The button is offered only below the top level and with the required cat collected.
    if (!equipment || !record || !_row || equipment->level >= GameConfig::EQUIPMENT_MAX_LEVEL ||
        !HasRequiredCat())
        return;
    // A balance equal to the price is enough: at price 500, 499 coins open the lack-of-coins popup
    // and 500 buy.
    if (record->nyangCoin() < _row->price) {
        SoundManager::PlayButtonSound();
        PopupCommon::ShowLackCoin();
        return;
    }
    SoundManager::Instance()->sfx()->Play(E_SFX::sfx_level_up);
    // The price is read before the closing SetDisplay, which looks _row up again for the level
    // Upgrade leaves. The counter is refreshed only after the coins are spent, and the success
    // popup gets the level as it stands after Upgrade.
    record->ConsumeCoin(_row->price);
    if (PopupUpgrade* popup = gameObject()->GetComponentInParent<PopupUpgrade>()) popup->SetTopCoin();
    equipment->Upgrade();
    if (PopupUpgradeSuccess* success = PopupManager::Instance()->Show<PopupUpgradeSuccess>())
        success->SetData(eEquipment, equipment->level);
    SetDisplay();
}

}  // namespace Velqua
