/*
 * Fills a coin pack's two labels and carries a purchase from the buy button to the player's coins.
 * The purchase callback holds a handle instead of the raw item, since the store may answer after
 * the shop has closed. While the item lives, its owed order is looked up and the coins fly to the
 * lobby's counter, the order being settled by the flight; otherwise it is granted straight away.
 */
#include "game/screens/ShopItemCoin.h"

#include "engine/util/CompositeFormat.h"
#include "game/effects/EffectManager.h"
#include "game/garden/Lobby.h"
#include "game/screens/PopupShop.h"
#include "game/services/InAppPurchaser.h"
#include "game/services/PurchaseGrant.h"
#include "game/shell/Debug.h"
#include "game/tables/TableManager.h"

namespace Velqua {

namespace {

// Gives 0 without a table manager or a row for the id, so the label then reads "x0".
int CoinValue(const std::string& id) {
    TableManager* tables = TableManager::InstanceIfExists();
    const Table_Shop_IapRow* row = tables ? tables->GetShop_IapRow(id) : nullptr;
    return row ? row->coin_value : 0;
}

}  // namespace

void ShopItemCoin::SetData() {
    if (_txtAmount) _txtAmount->SetText(Engine::CompositeFormat("x{0:n0}", {CoinValue(_id)}));
    if (_txtPrice) _txtPrice->SetText(InAppPurchaser::Instance()->GetPriceString(_id));
}

void ShopItemCoin::OnClickBuy() {
    Engine::Handle<ShopItemCoin> self(this);
    InAppPurchaser::Instance()->Purchase(_id, [self](const std::string& productId) {
        if (ShopItemCoin* item = self.Get()) {
            item->OnCompletePurchase(productId);
        } else {
            // The shop is gone: the goods are given at once instead of flying.
            PurchaseGrant::GrantOwed(productId);
        }
    });
}

void ShopItemCoin::OnCompletePurchase(const std::string& productId) {
    int quantity = CoinValue(productId);
    std::optional<std::string> order = PurchaseGrant::OwedOrder(productId);
    if (!order) {
        Debug::LogError("ShopItemCoin: no owed order of [" + productId + "] to fly");
        return;
    }
    Engine::Vector3 from =
        _transCoin ? _transCoin->transform().position() : gameObject()->transform().position();
    Engine::Vector3 to;
    if (Lobby* lobby = Lobby::InstanceIfExists()) to = lobby->nyangCoinPosition();
    // A handle, because the popup may be gone when the coins land: the counter refresh is then
    // skipped, while the grant still has its own copy of the order.
    Engine::Handle<PopupShop> shop(_shop);
    // The order's coins are the player's when the flight lands (or at a save before that).
    EffectManager::Instance()->common()->CoinCollect(
        from, to, quantity,
        [shop] {
            if (PopupShop* p = shop.Get()) p->SetCoin();
        },
        [order = *order](int) { PurchaseGrant::Grant(order); });
}

}  // namespace Velqua
