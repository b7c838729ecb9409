// Pieces the desktop sandboxes of outside services share: the best-fit label of their cards
// (the advert's sponsor card, the store's purchase sheet), and raising an event the way an
// outside service does, from a thread of its own.
#pragma once

#include <functional>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace Velqua::Engine::SandboxCard {

// A centred label of the given size at a position from its parent's centre; it shrinks to
// half its font size to fit and takes no touches.
Text* AddText(GameObject* parent, const char* name, Vector2 size, Vector2 at, int fontSize, Color color);

// Runs the event on a thread of its own and waits for it (on the calling thread when
// sameThread is set, for tests that want no threads).
void RaiseOffThread(const std::function<void()>& event, bool sameThread = false);

}  // namespace Velqua::Engine::SandboxCard
