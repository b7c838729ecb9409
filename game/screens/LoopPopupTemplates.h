// The templates of the screens that close and open a growing cycle: the harvest result
// and the seed choice.
#pragma once

#include "engine/scene/GameObject.h"

namespace Velqua::LoopPopupTemplates {

Engine::GameObject* BuildPopupResult(Engine::GameObject* parent);
Engine::GameObject* BuildPopupSelectSeed(Engine::GameObject* parent);
// Registers both with the popup registry's templates.
void Register();

}  // namespace Velqua::LoopPopupTemplates
