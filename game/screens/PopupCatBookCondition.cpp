/*
 * Compares the player's equipment with what one cat requires and shows the outcome piece by piece.
 * SetData sets the cat's pictures, looks up its row and passes it to SetEquipment for the speaker,
 * the water and the fence. Both buttons just close the popup.
 */
#include "game/screens/PopupCatBookCondition.h"

#include "engine/util/CompositeFormat.h"
#include "game/save/UserData.h"
#include "game/shell/CommonResource.h"
#include "game/sound/SoundManager.h"
#include "game/tables/TableManager.h"
#include "game/ui/LocalText.h"

namespace Velqua {

void PopupCatBookCondition::VelqAwake() {
    for (Engine::Button* b : {_buttonX, _buttonApply})
        if (b)
            b->onClick.AddListener([this] {
                SoundManager::PlayButtonSound();
                Hide();
            });
}

void PopupCatBookCondition::SetData(const std::string& strCatId) {
    CommonResource* art = CommonResource::Instance();
    int n = CommonResource::CatNumber(strCatId);
    if (_imageFace) _imageFace->SetSprite(art->GetCatFace(n));
    if (_imageBody) _imageBody->SetSprite(art->GetCatBody(n));
    const TableManager* tables = TableManager::InstanceIfExists();
    const Table_CatRow* row = tables ? tables->GetCatRow(strCatId) : nullptr;
    // The pictures depend only on the cat's number and are already set here; a missing row stops
    // just the equipment part.
    if (!row) {
        Debug::LogError("PopupCatBookCondition: no Cat row " + strCatId);
        return;
    }
    for (E_Equipment e : {E_Equipment::SPEAKER, E_Equipment::WATER, E_Equipment::FENCE})
        SetEquipment(*row, e);
}

void PopupCatBookCondition::SetEquipment(const Table_CatRow& row, E_Equipment e) {
    // The enum value serves as the index into the row's levels and into the four scene arrays, so
    // the order of the enum, the table column and the template must agree.
    auto i = static_cast<size_t>(e);
    if (i >= row.required_level.size()) {
        Debug::LogError("PopupCatBookCondition: Cat row " + row.id + " has no required level for " +
                        std::string(EnumName(e)));
        return;
    }
    const int required = row.required_level[i];
    // Reaching the required level is enough: with 3 required, level 2 shows the red cross and
    // level 3 the green tick.
    const bool lacking = UserData::Record().GetEquipmentLevel(e) < required;
    if (_arrGoCheckX[i]) _arrGoCheckX[i]->SetActive(lacking);
    if (_arrGoCheckV[i]) _arrGoCheckV[i]->SetActive(!lacking);
    if (_arrTextLevel[i])
        _arrTextLevel[i]->SetText(std::string(lacking ? COLOR_LACK : COLOR_MET) +
                                  Engine::CompositeFormat(LocalText::Get("Level"), {required}) + "</color>");
    if (Engine::Image* thumb = _arrImageThumb[i]) {
        // A requirement of level 1 or below shows no picture, and the sprite is fetched only when
        // the thumbnail is visible.
        thumb->gameObject()->SetActive(required > 1);
        if (required > 1) thumb->SetSprite(CommonResource::Instance()->GetEquipmentSprite(e, required));
    }
}

}  // namespace Velqua
