// Keys as game code sees them: whether a key went down during this frame. Backends
// report key presses; the frame loop makes them visible for exactly one frame.
#pragma once

#include <set>

namespace Velqua::Engine {

enum class KeyCode { Escape };

class Input {
public:
    // True during the first frame after the key went down.
    static bool GetKeyDown(KeyCode key) { return _down.count(key) > 0; }

    // ---- backends and the frame loop ----
    static void PressKey(KeyCode key) { _pending.insert(key); }
    // Called at the start of each frame: last frame's presses end, new ones begin.
    static void BeginFrame() {
        _down = std::move(_pending);
        _pending.clear();
    }
    static void Reset() {
        _down.clear();
        _pending.clear();
    }

private:
    static inline std::set<KeyCode> _down;
    static inline std::set<KeyCode> _pending;
};

}  // namespace Velqua::Engine
