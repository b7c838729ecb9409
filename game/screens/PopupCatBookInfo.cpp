/*
 * Fills the detail popup for one cat from the art, the tables and the player record. The two
 * public entry points share SetCommon for everything except the harvest count, which each reads
 * from a different part of the record. Neither opens the popup itself.
 */
#include "game/screens/PopupCatBookInfo.h"

#include "engine/util/CompositeFormat.h"
#include "game/garden/CatFlower.h"
#include "game/save/UserData.h"
#include "game/shell/CommonResource.h"
#include "game/sound/SoundManager.h"
#include "game/tables/TableManager.h"
#include "game/ui/LocalText.h"

namespace Velqua {

void PopupCatBookInfo::VelqAwake() {
    if (_buttonX)
        _buttonX->onClick.AddListener([this] {
            SoundManager::PlayButtonSound();
            Hide();
        });
}

void PopupCatBookInfo::SetData(const std::string& strCatId) {
    SetCommon(strCatId);
    // This count comes from GetHarvestCount, whereas SetDataForCatBook reads the collection data,
    // so the same id can show different numbers depending on the entry point.
    if (_textCollectCount)
        _textCollectCount->SetText(
            Engine::CompositeFormat("{0}", {UserData::Record().GetHarvestCount(strCatId)}));
}

void PopupCatBookInfo::SetDataForCatBook(const std::string& strCatId) {
    SetCommon(strCatId);
    if (_textCollectCount)
        _textCollectCount->SetText(
            Engine::CompositeFormat("{0}", {UserData::Record().GetCatCollectData(strCatId).count}));
}

void PopupCatBookInfo::SetCommon(const std::string& strCatId) {
    if (_textCatId) _textCatId->SetText(strCatId);
    CommonResource* art = CommonResource::Instance();
    int n = CommonResource::CatNumber(strCatId);
    if (_imageCatFace) _imageCatFace->SetSprite(art->GetCatFace(n));
    if (_imageCatBody) _imageCatBody->SetSprite(art->GetCatBody(n));
    const TableManager* tables = TableManager::InstanceIfExists();
    const Table_Cat_PotRow* row = tables ? tables->GetCat_PotRow(strCatId) : nullptr;
    // A missing row ends only this shared part: id, face and body are already set, and the caller
    // still writes its count after the return.
    if (!row) {
        Debug::LogError("PopupCatBookInfo: no Cat_Pot row " + strCatId);
        return;
    }
    if (_textName) _textName->SetText(LocalText::Get(row->name));
    // Rarity 2 lights the stars at indexes 0 and 1 and turns off index 2; turning the rest off
    // matters because the popup can be filled again for another cat.
    for (size_t i = 0; i < _arrGoRarity.size(); ++i)
        if (_arrGoRarity[i]) _arrGoRarity[i]->SetActive(static_cast<int>(i) < row->rarity);
    if (_textDesc) _textDesc->SetText(LocalText::Get(row->description));
    if (_textNyangCoin) _textNyangCoin->SetText(Engine::CompositeFormat("{0:n0}", {row->price}));
    // A cat never grown in the pot has no height to show.
    int best = UserData::Record().GetBestTall(strCatId);
    // A best height of 0 is treated as no record and shown as a dash.
    if (_textMaxTall) _textMaxTall->SetText(best > 0 ? CatFlower::GetMeter(static_cast<float>(best)) : "-");
}

}  // namespace Velqua
