// Keeps the tree fed: once it is initialized it checks every frame whether the current
// food has run out and, when it has, starts a new food period in the player record.
#pragma once

#include "engine/scene/Component.h"

namespace Velqua {

class Food : public Engine::Component {
public:
    // The five foods, by their number in the food table ("Food_1" is FOOD1).
    enum class E_Type : int { FOOD1 = 1, FOOD2 = 2, FOOD3 = 3, FOOD4 = 4, FOOD5 = 5 };

    void Initialize() { _bInitialize = true; }
    bool isInitialized() const { return _bInitialize; }

protected:
    void Update() override;

private:
    bool _bInitialize = false;
};

}  // namespace Velqua
