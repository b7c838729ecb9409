// Keys and the pointer as game code reads them during a frame. Backends queue raw events
// (pointer down/move/up in design pixels, y down from the top-left; key presses) from
// their event loop; at the start of each frame the frame loop makes the queued events
// this frame's: GetKeyDown(Escape) is true during the first frame after the key went
// down, even if it also went up before that frame ran.
#pragma once

#include <vector>

#include "engine/util/Vector.h"

namespace Velqua::Engine {

enum class KeyCode { None, Escape, Return, Space, Backspace, Tab, Left, Right, Up, Down, F1, F2, F3, F4 };

enum class PointerAction { Down, Move, Up };

struct PointerInput {
    PointerAction action;
    Vector2 position;  // design pixels, y down from the top-left
};

class Input {
public:
    // True during the first frame after the key went down.
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Button 0 is the primary pointer (left mouse button or the finger).
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // The last pointer position, design pixels, y down.
    static Vector2 mousePosition();

    // ---- backends (main thread) ----
    // A key pressed and let go again (the driver's "key back").
    static void PressKey(KeyCode key);
    // A key going down or up (a window's key events).
    static void QueueKey(KeyCode key, bool down);
    static void QueuePointer(PointerAction action, Vector2 designPosition);

    // ---- the frame loop ----
    // Called at the start of each frame: last frame's presses end, the queued ones begin.
    static void BeginFrame();
    // This frame's pointer events in arrival order, handed out once (to the event system).
    static std::vector<PointerInput> TakePointerEvents();
    static void Reset();
};

}  // namespace Velqua::Engine
