/*
 * Fills one food entry from its table row and carries a purchase through to the end. SetData must
 * run first, since it finds the row that the click and the purchase both depend on. A click checks
 * the balance and opens a confirmation, and only its OK button reaches Apply, which takes the
 * coins, records the food, closes the popup and schedules the reminder.
 */
#include "game/screens/FoodElement.h"

#include "engine/scene/Handle.h"
#include "engine/util/CompositeFormat.h"
#include "game/garden/Farm.h"
#include "game/garden/Lobby.h"
#include "game/save/UserData.h"
#include "game/screens/PopupFood.h"
#include "game/services/LocalPushManager.h"
#include "game/shell/Debug.h"
#include "game/sound/SoundManager.h"
#include "game/tables/TableManager.h"
#include "game/timers/TimerManager.h"
#include "game/ui/LocalText.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

void FoodElement::OnCreate() {
    // The listener holds a handle instead of the bare pointer, so a click that comes after the
    // element is gone finds null and does nothing.
    Engine::Handle<FoodElement> self(this);
    if (buttonApply)
        buttonApply->onClick.AddListener([self] {
            if (FoodElement* e = self.Get()) e->OnClickApply();
        });
}

void FoodElement::SetData(Food::E_Type eType) {
    _eType = eType;
    const TableManager* tables = TableManager::InstanceIfExists();
    const std::string id = CommonData::GetFoodId(static_cast<int>(eType));
    _row = tables ? tables->GetFoodRow(id) : nullptr;
    // Without a row the button is disabled and the labels keep their template contents;
    // OnClickApply and Apply test the row again and return.
    if (!_row) {
        Debug::LogError("FoodElement: no food row " + id);
        if (buttonApply) buttonApply->SetInteractable(false);
        return;
    }
    // Stars with an index below the rarity are lit: rarity 2 lights indexes 0 and 1 and turns the
    // others off.
    for (size_t i = 0; i < _arrStars.size(); ++i)
        if (_arrStars[i]) _arrStars[i]->SetActive(static_cast<int>(i) < _row->rarity);
    if (_goCoinIcon) _goCoinIcon->SetActive(_row->price > 0);
    if (_textNyangCoin)
        _textNyangCoin->SetText(_row->price <= 0 ? LocalText::Get("Free")
                                                 : Engine::CompositeFormat("{0:n0}", {_row->price}));
    if (_textTime)
        _textTime->SetText(TimerManager::GetRemainShortHHMM(_row->time) + " " + LocalText::Get("Feed_Time"));
}

void FoodElement::OnClickApply() {
    SoundManager::PlayButtonSound();
    CommonData* record = UserData::Instance().commonData();
    if (!_row || !record) return;
    // Having exactly the price is enough: with a price of 500, a balance of 500 goes on and 499
    // gets the lack-of-coins notice.
    if (record->nyangCoin() < _row->price) {
        PopupCommon::ShowLackCoin();
        return;
    }
    if (PopupFood* popup = PopupManager::Instance()->Get<PopupFood>()) popup->SetActiveTutoArrow(false);
    PopupCommon* dialog = PopupManager::Instance()->Show<PopupCommon>();
    if (!dialog) return;
    // The answer comes after this method has returned, so the callback goes through a handle as
    // well.
    Engine::Handle<FoodElement> self(this);
    dialog->SetTitleWithId("Food_Confirm")
        ->SetTextWithId("Food_Info")
        ->Set(PopupCommon::E_Button::CANCEL_OK, nullptr, [self] {
            if (FoodElement* e = self.Get()) e->Apply();
        });
}

void FoodElement::Apply() {
    CommonData* record = UserData::Instance().commonData();
    if (!_row || !record) return;
    // Coins are taken before SetTopCoin so that the label redraws with the reduced balance.
    record->ConsumeCoin(_row->price);
    record->SetFoodIndex(static_cast<int>(_eType));
    PopupFood* popup = PopupManager::Instance()->Get<PopupFood>();
    if (popup) popup->SetTopCoin();
    PopupManager::Instance()->Hide<PopupFood>();
    if (Lobby* lobby = Lobby::InstanceIfExists())
        if (Farm* farm = lobby->farm()) farm->SetFoodTime();
    // The reminder's delay is the row's time, the same value that SetData shows as the feeding
    // time. It is scheduled even when there is no lobby or farm to update.
    LocalPushManager::Instance().SendLocalPushNotification(LocalText::Get("Push_Title"),
                                                           LocalText::Get("Push_NoFood"),
                                                           LocalPushManager::AFTER_QUIT_NO_FOOD, _row->time);
}

}  // namespace Velqua
