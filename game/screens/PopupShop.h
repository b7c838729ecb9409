// The shop: coin packs for real money and boosters, some for real money and some for
// coins, under the player's coin count. Store prices come from the store, so every opening
// first makes sure the store is initialised and shows a loading state until it answers,
// then fills every row again (prices and owned boosters are current each time).
#pragma once

#include <vector>

#include "engine/ui/Button.h"
#include "game/screens/CoinForPopup.h"
#include "game/screens/ShopItemBooster.h"
#include "game/screens/ShopItemCoin.h"
#include "game/ui/AnimatorPopup.h"

namespace Velqua {

class PopupShop : public AnimatorPopup {
public:
    // Scene references, set by the template.
    Engine::Button* _btnClose = nullptr;
    Engine::GameObject* _goLoading = nullptr;
    Engine::GameObject* _goContents = nullptr;
    Engine::GameObject* _goContentsRoot = nullptr;
    std::vector<ShopItemBooster*> _boosters;
    std::vector<ShopItemCoin*> _coins;
    CoinForPopup* _coinForPopup = nullptr;

    void VelqAwake() override;
    void Show() override;
    void OnShow() override;
    void OnInitialize();
    void SetCoin();
    void OnClickClose();
};

}  // namespace Velqua
