/*
 * Fills the food entries and connects the close button once, at creation, and lets others switch
 * the tutorial arrow, which starts hidden.
 */
#include "game/screens/PopupFood.h"

#include "engine/scene/Handle.h"
#include "game/sound/SoundManager.h"

namespace Velqua {

void PopupFood::VelqAwake() {
    Engine::Handle<PopupFood> self(this);
    if (_buttonX)
        _buttonX->onClick.AddListener([self] {
            if (PopupFood* p = self.Get()) p->OnClickX();
        });
    // Food types start at 1 and the list at 0, so the first element gets the type with value 1.
    for (size_t i = 0; i < _arrFoodElement.size(); ++i)
        if (FoodElement* food = _arrFoodElement[i]) food->SetData(static_cast<Food::E_Type>(i + 1));
    SetActiveTutoArrow(false);
}

void PopupFood::OnClickX() {
    SoundManager::PlayButtonSound();
    Hide();
}

void PopupFood::SetActiveTutoArrow(bool bActive) {
    if (_goTutoArrow) _goTutoArrow->SetActive(bActive);
}

}  // namespace Velqua
