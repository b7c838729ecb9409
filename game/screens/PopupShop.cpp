/*
 * Opens the shop in two stages that may finish in either order: the store's answer and the popup's
 * own opening. Show starts both, OnInitialize swaps the loading line for the contents and fills
 * the rows, and OnShow switches on the inner root.
 */
#include "game/screens/PopupShop.h"

#include "game/services/InAppPurchaser.h"
#include "game/sound/SoundManager.h"

namespace Velqua {

namespace {

void SetActive(Engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

void PopupShop::VelqAwake() {
    Engine::Handle<PopupShop> self(this);
    if (_btnClose)
        _btnClose->onClick.AddListener([self] {
            if (PopupShop* p = self.Get()) p->OnClickClose();
        });
    for (ShopItemBooster* item : _boosters) {
        // The row gets its shop before its button is wired to OnClickPurchase.
        item->_shop = this;
        Engine::Handle<ShopItemBooster> h(item);
        if (item->_btnPurchase)
            item->_btnPurchase->onClick.AddListener([h] {
                if (ShopItemBooster* i = h.Get()) i->OnClickPurchase();
            });
    }
    for (ShopItemCoin* item : _coins) {
        item->_shop = this;
        Engine::Handle<ShopItemCoin> h(item);
        if (item->_btnBuy)
            item->_btnBuy->onClick.AddListener([h] {
                if (ShopItemCoin* i = h.Get()) i->OnClickBuy();
            });
    }
}

void PopupShop::Show() {
    AnimatorPopup::Show();
    SetActive(_goLoading, true);
    SetActive(_goContents, false);
    // This root sits inside the contents and holds the rows, so they appear only once both have
    // been switched on.
    SetActive(_goContentsRoot, false);
    SetCoin();
    // The answer may come after the popup is gone; the handle then turns the callback into a
    // no-op.
    Engine::Handle<PopupShop> self(this);
    // The store answers at once when it is ready, else when its initialisation ends either way.
    InAppPurchaser::Instance()->Initialize(
        [self] {
            if (PopupShop* p = self.Get()) p->OnInitialize();
        },
        nullptr, false);
}

void PopupShop::OnShow() {
    AnimatorPopup::OnShow();
    SetActive(_goContentsRoot, true);
}

void PopupShop::OnInitialize() {
    SetActive(_goLoading, false);
    SetActive(_goContents, true);
    for (ShopItemBooster* item : _boosters) item->SetData();
    for (ShopItemCoin* item : _coins) item->SetData();
}

void PopupShop::SetCoin() {
    if (_coinForPopup) _coinForPopup->SetText();
}

void PopupShop::OnClickClose() {
    SoundManager::Instance()->sfx()->Play(E_SFX::button);
    Hide();
}

}  // namespace Velqua
