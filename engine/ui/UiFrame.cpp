/*
 * Hands the world's frame loop an input step and the backend's render function, and resets input
 * and event state.
 */
#include "engine/ui/UiFrame.h"

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"

namespace Velqua::Engine {

void UiFrame::Install(std::function<void()> render) {
    World::SetFrameHooks({[] { EventSystem::ProcessFrameInput(); }, std::move(render)});
}

void UiFrame::Reset() {
    Input::Reset();
    EventSystem::Reset();
}

}  // namespace Velqua::Engine
