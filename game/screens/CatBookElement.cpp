/*
 * Fills one entry of the cat book from the save record and answers its taps. SetData caches the
 * cat id and two flags, equipment satisfied and harvested at least once, and OnClickButton picks
 * its popup from those cached values, so SetData has to run first and again whenever the record
 * changes. The saved isShowBook flag ties the two together: SetData shows the badge while it is
 * false, and a tap on a fully known entry sets it.
 */
#include "game/screens/CatBookElement.h"

#include "game/garden/CoinFruit.h"
#include "game/save/UserData.h"
#include "game/screens/PopupCatBookCondition.h"
#include "game/screens/PopupCatBookInfo.h"
#include "game/screens/PopupCatBookUndiscovered.h"
#include "game/shell/GameConfig.h"
#include "game/sound/SoundManager.h"
#include "game/tables/TableManager.h"
#include "game/ui/LocalText.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

namespace {

void SetActive(Engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

void CatBookElement::OnCreate() {
    if (_button) _button->onClick.AddListener([this] { OnClickButton(); });
}

void CatBookElement::SetData(const std::string& strCatId) {
    _strCatId = strCatId;
    CommonData& data = UserData::Record();
    const CatCollectData& collect = data.GetCatCollectData(strCatId);
    SetActive(_goNew, false);
    _bDiscovery = collect.count > 0;
    _bRequared = data.IsRequiredEquipment(strCatId);

    if (_textId) _textId->SetText(strCatId);
    // Either flag alone removes the lock, but the real name needs both; with just one of them the
    // entry reads "Not Found".
    if (_bRequared || _bDiscovery) {
        SetActive(_goLock, false);
        if (_bRequared && _bDiscovery) {
            const TableManager* tables = TableManager::InstanceIfExists();
            const Table_CatRow* row = tables ? tables->GetCatRow(strCatId) : nullptr;
            // Without a table or a row the raw id stands in for the name.
            if (_textName) _textName->SetText(row ? LocalText::Get(row->name) : strCatId);
            SetActive(_goNew, !collect.isShowBook);
        } else if (_textName) {
            _textName->SetText(LocalText::Get("Not Found"));
        }
    } else {
        // The entry shows its own cat, dark under the lock, never what the page showed
        // before the turn.
        SetActive(_goLock, true);
        if (_textName) _textName->SetText("");
    }
    if (_catFlower) _catFlower->ShowInCatBook(strCatId, collect.count <= 0);

    const int count = collect.count;
    // Each threshold is tested on its own, so a count that reaches several of them lights several
    // medals.
    SetActive(_arrGoMedal[0], count >= GameConfig::MEDAL_GOLD);
    SetActive(_arrGoMedal[1], count >= GameConfig::MEDAL_SILVER);
    SetActive(_arrGoMedal[2], count >= GameConfig::MEDAL_BRONZE);
}

void CatBookElement::OnClickButton() {
    SoundManager::PlayButtonSound();
    // The id is empty until SetData has run; such a tap makes its sound and opens nothing.
    if (_strCatId.empty()) return;
    PopupManager* popups = PopupManager::Instance();
    if (_bRequared && _bDiscovery) {
        if (PopupCatBookInfo* info = popups->Show<PopupCatBookInfo>()) info->SetDataForCatBook(_strCatId);
        UserData::Record().GetCatCollectData(_strCatId).isShowBook = true;
        SetActive(_goNew, false);
    } else if (!_bRequared && !_bDiscovery) {
        if (PopupCatBookCondition* condition = popups->Show<PopupCatBookCondition>())
            condition->SetData(_strCatId);
    } else {
        popups->Show<PopupCatBookUndiscovered>();
    }
}

}  // namespace Velqua
