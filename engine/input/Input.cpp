/*
 * Turns queued key and pointer events into per-frame answers. The queue calls only append;
 * BeginFrame replays both queues in arrival order into the held, down and up flags, and the
 * getters read those flags, so answers stay the same until the next BeginFrame or Reset. All of it
 * works on one process-wide state without a lock, so the calls belong on one thread.
 */
#include "engine/input/Input.h"

#include <array>
#include <utility>

namespace Velqua::Engine {

namespace {

// F4 must stay the last KeyCode: a key added after it would be out of range here and share slot 0.
constexpr size_t kKeys = static_cast<size_t>(KeyCode::F4) + 1;

struct KeyEvent {
    KeyCode key;
    bool down;
};

struct InputState {
    std::vector<PointerInput> queuedPointer;
    std::vector<PointerInput> framePointer;
    std::vector<KeyEvent> queuedKeys;
    std::array<bool, kKeys> held{}, downThisFrame{}, upThisFrame{};
    bool pointerHeld = false, pointerDown = false, pointerUp = false;
    Vector2 pointer;
};

InputState& S() {
    static InputState s;
    return s;
}

size_t Index(KeyCode k) {
    size_t i = static_cast<size_t>(k);
    return i < kKeys ? i : 0;
}

}  // namespace

bool Input::GetKeyDown(KeyCode key) {
    return key != KeyCode::None && S().downThisFrame[Index(key)];
}
bool Input::GetKey(KeyCode key) {
    // A key pressed and let go between two frames is no longer held, so the down flag keeps it
    // visible for that one frame.
    return key != KeyCode::None && (S().held[Index(key)] || S().downThisFrame[Index(key)]);
}
bool Input::GetKeyUp(KeyCode key) {
    return key != KeyCode::None && S().upThisFrame[Index(key)];
}
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && S().pointerDown;
}
bool Input::GetMouseButton(int button) {
    return button == 0 && (S().pointerHeld || S().pointerDown);
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && S().pointerUp;
}
Vector2 Input::mousePosition() {
    return S().pointer;
}

void Input::PressKey(KeyCode key) {
    QueueKey(key, true);
    QueueKey(key, false);
}

void Input::QueuePointer(PointerAction action, Vector2 designPosition) {
    S().queuedPointer.push_back({action, designPosition});
}

void Input::QueueKey(KeyCode key, bool down) {
    if (key == KeyCode::None) return;
    S().queuedKeys.push_back({key, down});
}

void Input::BeginFrame() {
    auto& s = S();
    s.downThisFrame.fill(false);
    s.upThisFrame.fill(false);
    for (const auto& k : s.queuedKeys) {
        size_t i = Index(k.key);
        if (k.down) {
            if (!s.held[i]) s.downThisFrame[i] = true;  // key repeat is not a new press
            s.held[i] = true;
        } else {
            // Only a held key can be released. Down, up, down in one frame sets both flags and
            // leaves the key held.
            if (s.held[i]) s.upThisFrame[i] = true;
            s.held[i] = false;
        }
    }
    s.queuedKeys.clear();
    s.pointerDown = s.pointerUp = false;
    for (const auto& p : s.queuedPointer) {
        s.pointer = p.position;
        if (p.action == PointerAction::Down) {
            s.pointerDown = true;
            s.pointerHeld = true;
        } else if (p.action == PointerAction::Up) {
            s.pointerUp = true;
            s.pointerHeld = false;
        }
    }
    // Replaces last frame's list, so pointer events that were not taken are dropped, not carried
    // over.
    s.framePointer = std::exchange(s.queuedPointer, {});
}

std::vector<PointerInput> Input::TakePointerEvents() {
    return std::exchange(S().framePointer, {});
}

void Input::Reset() {
    S() = InputState{};
}

}  // namespace Velqua::Engine
