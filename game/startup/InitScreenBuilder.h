// Builds the title screen's objects and the UI camera of the game scene.
#pragma once

#include "engine/scene/GameObject.h"
#include "game/startup/InitScreen.h"

namespace Velqua {

InitScreen* BuildInitScreen(Engine::GameObject* canvas);
Engine::Component* BuildUICamera(Engine::GameObject* root);

}  // namespace Velqua
