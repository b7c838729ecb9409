// One food of the food popup: its stars, its price (or "free") and how long it feeds the
// cat. Buying it, after a confirmation, makes it the cat's food for its own time and
// schedules the reminder for when it runs out. Filled once, when the popup is created.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/garden/Food.h"

namespace Velqua {

struct Table_FoodRow;

class FoodElement : public Engine::Component {
public:
    // Scene references, set by the template.
    std::vector<Engine::GameObject*> _arrStars;
    Engine::Button* buttonApply = nullptr;
    Engine::Text* _textNyangCoin = nullptr;
    Engine::Text* _textTime = nullptr;
    // The coin beside the price, hidden for a free food.
    Engine::GameObject* _goCoinIcon = nullptr;

    void SetData(Food::E_Type eType);
    void OnClickApply();

    const Table_FoodRow* row() const { return _row; }
    Food::E_Type eType() const { return _eType; }

protected:
    void OnCreate() override;

private:
    void Apply();

    const Table_FoodRow* _row = nullptr;
    Food::E_Type _eType = Food::E_Type::FOOD1;
};

}  // namespace Velqua
