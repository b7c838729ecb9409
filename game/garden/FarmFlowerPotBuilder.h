// Builds the pot view's object tree: the scrolling background, the cat in its pot, the
// care gauges, the height texts, the scroll arrows and the pot's buttons.
#pragma once

#include "engine/scene/GameObject.h"
#include "game/garden/FarmFlowerPot.h"

namespace Velqua::FarmFlowerPotBuilder {

// The view "FarmFlowerPot", filling the parent.
FarmFlowerPot* Build(Engine::GameObject* parent);

}  // namespace Velqua::FarmFlowerPotBuilder
