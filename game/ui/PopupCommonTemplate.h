// Builds the common dialogs' object trees: a dimmed backdrop that takes every touch, the
// popup window with its title ribbon, the message box and the three buttons, plus the
// show and hide animations. The large variant has a taller window and message box. Both
// are served by the resource manager under their type names.
#pragma once

#include "engine/scene/GameObject.h"

namespace Velqua {

struct PopupCommonTemplate {
    static Engine::GameObject* BuildPopupCommon(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupCommonLarge(Engine::GameObject* parent);
    // Puts both dialogs in the resource manager's built-in templates (once).
    static void Register();
};

}  // namespace Velqua
