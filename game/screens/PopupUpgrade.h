// The upgrade popup: one row per piece of equipment (row i serves equipment i), the
// player's coins at the top and a close button.
#pragma once

#include <vector>

#include "engine/ui/Button.h"
#include "game/screens/PopupForTopCoin.h"
#include "game/screens/UpgradeElement.h"

namespace Velqua {

class PopupUpgrade : public PopupForTopCoin {
public:
    // Scene references, set by the template.
    Engine::Button* _buttonX = nullptr;
    std::vector<UpgradeElement*> _arrUpgradeElement;

    void VelqAwake() override;
    void Show() override;
    void OnClickX();
};

}  // namespace Velqua
