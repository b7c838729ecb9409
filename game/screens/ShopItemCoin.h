// One coin pack in the shop: its coins, its store price and the buy button. A bought pack
// sends its coins flying from the pack to the lobby's coin counter; they are the player's
// when they land (the grant of the order is settled then).
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Velqua {

class PopupShop;

class ShopItemCoin : public Engine::Component {
public:
    // Set by the template: the pack's store product id and its parts.
    std::string _id;
    Engine::Text* _txtAmount = nullptr;
    Engine::Text* _txtPrice = nullptr;
    Engine::Button* _btnBuy = nullptr;
    Engine::GameObject* _transCoin = nullptr;
    PopupShop* _shop = nullptr;

    void SetData();
    void OnClickBuy();
    void OnCompletePurchase(const std::string& productId);
};

}  // namespace Velqua
