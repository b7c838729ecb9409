// The food popup: the five foods, the player's coins at the top, a close button and the
// tutorial's pointer at the first food. The foods are filled once, when it is created.
#pragma once

#include <vector>

#include "engine/ui/Button.h"
#include "game/screens/FoodElement.h"
#include "game/screens/PopupForTopCoin.h"

namespace Velqua {

class PopupFood : public PopupForTopCoin {
public:
    // Scene references, set by the template.
    Engine::Button* _buttonX = nullptr;
    std::vector<FoodElement*> _arrFoodElement;
    Engine::GameObject* _goTutoArrow = nullptr;

    void VelqAwake() override;
    void OnClickX();
    void SetActiveTutoArrow(bool bActive);
};

}  // namespace Velqua
