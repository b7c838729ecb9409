// The base of the popups that sell for coins and show the player's balance at the top
// (upgrades, boosters, food): an animated popup with a coin label that is refreshed after
// each purchase.
#pragma once

#include "game/screens/CoinForPopup.h"
#include "game/ui/AnimatorPopup.h"

namespace Velqua {

class PopupForTopCoin : public AnimatorPopup {
public:
    // Scene reference, set by the template.
    CoinForPopup* _coinTop = nullptr;

    void SetTopCoin() {
        if (_coinTop) _coinTop->SetText();
    }
};

}  // namespace Velqua
