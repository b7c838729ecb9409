/*
 * Draws one pot-book cat from its table row and the save record, and opens its detail on a tap.
 * The template must set _id before SetData runs, since both the row and the harvest count are
 * looked up by it. Harvest count and age together decide the lock, the badge and the face's tint.
 */
#include "game/screens/CatPotBookCollectionItem.h"

#include "game/save/UserData.h"
#include "game/screens/PopupCatBookInfo.h"
#include "game/shell/CommonResource.h"
#include "game/sound/SoundManager.h"
#include "game/tables/TableManager.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

namespace {

void SetActive(Engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// A locked cat's face is only its dark shape.
constexpr Engine::Color kLockedFace{0.16f, 0.14f, 0.2f, 0.85f};

}  // namespace

void CatPotBookCollectionItem::OnCreate() {
    if (_btnDetailView) _btnDetailView->onClick.AddListener([this] { OnClickDetailView(); });
}

void CatPotBookCollectionItem::SetData() {
    const TableManager* tables = TableManager::InstanceIfExists();
    const Table_Cat_PotRow* row = tables ? tables->GetCat_PotRow(_id) : nullptr;
    // Without a row the item keeps whatever it showed before.
    if (!row) {
        Debug::LogError("CatPotBookCollectionItem: no Cat_Pot row " + _id);
        return;
    }
    if (_imgFace) _imgFace->SetSprite(CommonResource::Instance()->GetCatFace(CommonResource::CatNumber(_id)));
    // A rarity of 2 lights stars 0 and 1 and hides the rest.
    for (size_t i = 0; i < _goStars.size(); ++i) SetActive(_goStars[i], static_cast<int>(i) < row->rarity);
    const CommonData& data = UserData::Record();
    bool locked = false;
    if (data.GetHarvestCount(_id) <= 0) {
        // A never harvested cat below FINAL_AGE gets no lock and keeps its normal colours.
        locked = row->age >= FINAL_AGE;
        SetActive(_goLock, locked);
        SetActive(_goNew, false);
    } else {
        SetActive(_goLock, false);
        if (row->age < FINAL_AGE) {
            SetActive(_goNew, false);
            if (_btnDetailView) _btnDetailView->SetInteractable(false);
        } else {
            if (_btnDetailView) _btnDetailView->SetInteractable(true);
            SetActive(_goNew, data.GetCatNew(_id));
        }
    }
    // White is set explicitly so that a refresh after the first harvest clears the dark tint.
    if (_imgFace) _imgFace->SetColor(locked ? kLockedFace : Engine::Color::White());
}

void CatPotBookCollectionItem::OnClickDetailView() {
    SoundManager::PlayButtonSound();
    CommonData& data = UserData::Record();
    // SetData leaves the button's state alone for cats never harvested, so the tap has to check
    // the count itself.
    if (data.GetHarvestCount(_id) <= 0) return;
    if (PopupCatBookInfo* info = PopupManager::Instance()->Show<PopupCatBookInfo>()) info->SetData(_id);
    data.SetCatDetailView(_id);
    SetActive(_goNew, false);
}

}  // namespace Velqua
