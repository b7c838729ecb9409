// The popups' object templates by name: each name maps to a builder that makes the
// popup's object tree under a parent. The registry asks here when it first needs a popup;
// the game's own templates are registered on first use, and tests may add their own.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/GameObject.h"

namespace Velqua {

class PopupTemplates {
public:
    // Builds the template's tree under the parent and returns its root (nullptr on failure).
    using Builder = std::function<Engine::GameObject*(Engine::GameObject* parent)>;

    // A name already taken is logged and keeps its first builder.
    static bool Register(const std::string& name, Builder builder);
    static bool Contains(const std::string& name);
    // Builds inside a build scope, so components start once the whole tree is in place.
    // A name without a template is logged and yields nullptr.
    static Engine::GameObject* Build(const std::string& name, Engine::GameObject* parent);
    // Drops a template (tests).
    static void Unregister(const std::string& name);
};

// The game's built-in popup templates (the common dialogs).
void RegisterBuiltInPopupTemplates();

}  // namespace Velqua
