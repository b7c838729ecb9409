// Wires the UI into the frame loop: at the start of each frame the queued pointer and key
// input is turned into this frame's input and UI events; at the drawing point of the
// frame the backend's render function runs. Backends call Install once they are up.
#pragma once

#include <functional>

namespace Velqua::Engine {

class UiFrame {
public:
    static void Install(std::function<void()> render = {});
    // Clears input, the press in progress and the drag threshold (for tests and restarts).
    static void Reset();
};

}  // namespace Velqua::Engine
