// The booster popup: one-off help for the coin tree, bought with coins (more rare fruits,
// every fruit in bloom at once, withered fruits revived), with the player's coins at the
// top. Which offers it lists is up to its template.
#pragma once

#include <vector>

#include "engine/ui/Button.h"
#include "game/screens/BoosterElement.h"
#include "game/screens/PopupForTopCoin.h"

namespace Velqua {

class PopupBooster : public PopupForTopCoin {
public:
    // Scene references, set by the template.
    Engine::Button* _buttonX = nullptr;
    std::vector<BoosterElement*> _arrBoosterElement;

    void VelqAwake() override;
    void OnClickX();
};

}  // namespace Velqua
