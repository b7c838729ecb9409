/*
 * Runs one shop item from display to purchase. SetData looks the booster up and shows either the
 * coin or the cash side; OnClickPurchase then relies on the row it stored and takes one of two
 * paths. A coin purchase is settled at once against the user record, while a store purchase
 * finishes in a callback that grants the product and hides the button.
 */
#include "game/screens/ShopItemBooster.h"

#include "engine/time/Clock.h"
#include "engine/util/CompositeFormat.h"
#include "game/save/UserData.h"
#include "game/screens/PopupShop.h"
#include "game/services/InAppPurchaser.h"
#include "game/services/PurchaseGrant.h"
#include "game/shell/Debug.h"
#include "game/tables/TableManager.h"
#include "game/ui/LocalText.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

namespace {

void SetActive(Engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// Gives the guard's length in minutes, or 0 with a logged error when the table or row is missing.
int GuardMinutes(const char* rowId) {
    TableManager* tables = TableManager::InstanceIfExists();
    const Table_BoosterRow* row = tables ? tables->GetBoosterRow(rowId) : nullptr;
    if (!row) Debug::LogError(std::string("ShopItemBooster: no booster row [") + rowId + "]");
    return row ? row->value : 0;
}

}  // namespace

bool ShopItemBooster::IsOwned() const {
    if (!_row) return false;
    const CommonData& data = UserData::Record();
    return (_row->type == "LONG" && data.isIapLong) || (_row->type == "SPEED" && data.isIapSpeed);
}

void ShopItemBooster::SetData() {
    TableManager* tables = TableManager::InstanceIfExists();
    _row = tables ? tables->GetBoosterRow(_boosterId) : nullptr;
    if (!_row) {
        Debug::LogError("ShopItemBooster: no booster row [" + _boosterId + "]");
        return;
    }
    LocalText::SetWithId(_txtTitle, _row->name);
    LocalText::SetWithId(_txtDesc, _row->description);
    // A store price of 0 or less marks a coin booster, whose button stays because it can be bought
    // again.
    if (_row->iap_price <= 0) {
        SetActive(_goCash, false);
        SetActive(_goCoin, true);
        if (_txtCoin) _txtCoin->SetText(std::to_string(_row->coin_price));
        if (_btnPurchase) _btnPurchase->gameObject()->SetActive(true);
    } else {
        SetActive(_goCoin, false);
        SetActive(_goCash, true);
        if (_txtCash) _txtCash->SetText(InAppPurchaser::Instance()->GetPriceString(_boosterId));
        if (_btnPurchase) _btnPurchase->gameObject()->SetActive(!IsOwned());
    }
}

void ShopItemBooster::OnClickPurchase() {
    if (!_row) return;
    if (_row->iap_price > 0) {
        // The item may be gone when the store answers; the product is then still granted, without
        // the thanks popup.
        Engine::Handle<ShopItemBooster> self(this);
        InAppPurchaser::Instance()->Purchase(_boosterId, [self](const std::string& productId) {
            if (ShopItemBooster* item = self.Get())
                item->OnCompletePurchase(productId);
            else
                PurchaseGrant::GrantOwed(productId);
        });
        return;
    }
    CommonData& data = UserData::Record();
    // Having exactly the price is enough: 500 coins pass for a price of 500, 499 do not.
    if (data.nyangCoin() < _row->coin_price) {
        PopupCommon::ShowLackCoin();
        return;
    }
    data.ConsumeCoin(_row->coin_price);
    // Must follow the payment, so that the shop's count is refreshed from the new sum.
    if (_shop) _shop->SetCoin();
    ShowThanksPopup();
    // A guard bought again runs from now; the time left does not add up.
    Engine::DateTime now = Engine::DeviceClock::Now();
    // The table value is in minutes: 30 becomes 1800 seconds from now.
    if (_row->type == "HEALTH")
        data.defendHealthTime = now.AddSeconds(GuardMinutes("HealthGuard") * 60.0);
    else if (_row->type == "HAPPINESS")
        data.defendHappinessTime = now.AddSeconds(GuardMinutes("HappinessGuard") * 60.0);
}

void ShopItemBooster::OnCompletePurchase(const std::string& productId) {
    PurchaseGrant::GrantOwed(productId);
    ShowThanksPopup();
    if (_btnPurchase) _btnPurchase->gameObject()->SetActive(false);
}

void ShopItemBooster::ShowThanksPopup() {
    // Without a row there is no name to look up, so the booster id stands in for it.
    std::string name = _row ? LocalText::Get(_row->name) : _boosterId;
    if (PopupCommon* popup = PopupManager::Instance()->Show<PopupCommon>())
        popup->OneButton(Engine::CompositeFormat(LocalText::Get("Buy_Thanks"), {name}));
}

}  // namespace Velqua
