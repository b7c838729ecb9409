// Turns raw pointer input into UI events. The raycast finds the top-most graphic under the
// pointer that takes the pointer (active, enabled, raycast target on, on a layer an enabled
// camera sees): cameras are tried from the highest depth down, graphics from the last
// drawn. A press goes to the nearest object from the hit upwards with a down handler (or
// else a click handler); a release there sends up, and a click when the pointer is still
// over that object and never moved further than the drag threshold. Moving further starts
// a drag: begin, drag on each move, end on release.
#pragma once

#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/PointerEvents.h"

namespace Velqua::Engine {

class EventSystem {
public:
    // Design pixels a press may move and still count as a tap.
    static float dragThreshold() { return _dragThreshold; }
    static void SetDragThreshold(float px) { _dragThreshold = px; }

    // Every graphic under the point that takes the pointer, top-most first.
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPosition);
    // The top-most one (invalid when nothing is hit).
    static RaycastResult Raycast(Vector2 screenPosition);

    // Feeds one pointer event (design pixels, y down). The frame's input step calls this
    // for every queued event; tests may call it directly.
    static void ProcessPointer(const PointerInput& input);
    // Delivers this frame's pointer events (the frame loop has begun the frame's input).
    static void ProcessFrameInput();
    static bool isPointerDown() { return _pressed; }
    // The press in progress, if any.
    static const PointerEventData& currentPointer() { return _data; }

    static void Reset();

    // The nearest object from go upwards with an active and enabled component deriving from H.
    template <class H>
    static GameObject* GetEventHandler(GameObject* go);
    // Calls fn on every active and enabled component of go deriving from H; false when none.
    template <class H, class Fn>
    static bool Execute(GameObject* go, Fn&& fn);

private:
    static void Down(Vector2 p);
    static void Move(Vector2 p);
    static void Up(Vector2 p);
    static void Fill(Vector2 p);

    static inline float _dragThreshold = 10;
    static inline bool _pressed = false;
    static inline PointerEventData _data;
};

template <class H>
GameObject* EventSystem::GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g; g = g->parent()) {
        for (auto& c : g->components())
            if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return g;
    }
    return nullptr;
}

template <class H, class Fn>
bool EventSystem::Execute(GameObject* go, Fn&& fn) {
    if (!go) return false;
    // A handler may add, remove or destroy components: hold weak handles.
    std::vector<Handle<Component>> comps;
    for (auto& c : go->components()) comps.emplace_back(c.get());
    bool any = false;
    for (auto& h : comps) {
        Component* c = h.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (auto* handler = dynamic_cast<H*>(c)) {
            any = true;
            fn(*handler);
        }
    }
    return any;
}

}  // namespace Velqua::Engine
