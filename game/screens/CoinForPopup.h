// The coin count shown at the top of the shopping popups (upgrades, boosters, food, the
// shop). It reads the player's coins whenever it becomes visible, so every opening of a
// popup shows the current balance, and again on request after a purchase.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace Velqua {

class CoinForPopup : public Engine::Component {
public:
    // Scene reference, set by the template.
    Engine::Text* _textCoin = nullptr;

    // The player's coins with digit grouping.
    void SetText();

protected:
    void OnEnable() override { SetText(); }
};

}  // namespace Velqua
