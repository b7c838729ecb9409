// One booster in the shop. Boosters with a store price are permanent (taller growth per
// tap, faster growth steps): bought once, their button goes for good. The others cost
// coins and are timed guards that keep health or happiness from dropping; buying one again
// restarts its time from now.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/tables/Table_Booster.h"

namespace Velqua {

class PopupShop;

class ShopItemBooster : public Engine::Component {
public:
    // Set by the template: the booster row (for store boosters also the product id) and its parts.
    std::string _boosterId;
    Engine::Text* _txtTitle = nullptr;
    Engine::Text* _txtDesc = nullptr;
    Engine::GameObject* _goCoin = nullptr;
    Engine::Text* _txtCoin = nullptr;
    Engine::GameObject* _goCash = nullptr;
    Engine::Text* _txtCash = nullptr;
    Engine::Button* _btnPurchase = nullptr;
    PopupShop* _shop = nullptr;
    const Table_BoosterRow* _row = nullptr;

    void SetData();
    void OnClickPurchase();
    void ShowThanksPopup();

private:
    void OnCompletePurchase(const std::string& productId);
    bool IsOwned() const;
};

}  // namespace Velqua
