/*
 * Tracks one pointer as a press that ends either as a tap or as a drag. Down, Move and Up share
 * one event record: Fill refreshes its position and raycast, while the targets chosen at Down stay
 * fixed until Up clears them. Handlers receive that same record, so the order in which its fields
 * change around each call is what they observe. Events must arrive in sequence, since a Move
 * without a press only records the position and an Up without one does nothing.
 */
#include "engine/ui/EventSystem.h"

#include "engine/render/LayerMask.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"

namespace Velqua::Engine {

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 p) {
    std::vector<RaycastResult> hits;
    auto items = RenderSystem::CollectDrawList();
    auto passes = RenderSystem::CameraPasses();
    // Both loops run backwards because the lists are in drawing order. A graphic seen by two
    // cameras appears once for each that hits it.
    for (auto pass = passes.rbegin(); pass != passes.rend(); ++pass) {
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            Graphic* g = it->graphic;
            if (!g->raycastTarget() || !LayerMask::Contains(pass->cullingMask, it->layer)) continue;
            if (!g->Raycast(p, pass->worldToScreen)) continue;
            RaycastResult r;
            r.gameObject.Reset(g->gameObject());
            r.graphic.Reset(g);
            r.camera.Reset(pass->camera);
            r.screenPosition = p;
            // The world point depends on the camera, so it comes from the map of the pass that
            // hit.
            Vector2 w = pass->worldToScreen.Inverse().Apply(p);
            r.worldPosition = {w.x, w.y, 0};
            hits.push_back(r);
        }
    }
    return hits;
}

RaycastResult EventSystem::Raycast(Vector2 p) {
    auto all = RaycastAll(p);
    return all.empty() ? RaycastResult{} : all.front();
}

void EventSystem::Fill(Vector2 p) {
    // Taken before the position is overwritten, since it measures the step from the previous
    // event.
    _data.delta = p - _data.position;
    _data.position = p;
    _data.pointerCurrentRaycast = Raycast(p);
    if (_data.pointerCurrentRaycast.isValid()) {
        _data.worldPosition = _data.pointerCurrentRaycast.worldPosition;
    } else {
        // Nothing under the pointer: the world point the lowest camera shows there.
        auto passes = RenderSystem::CameraPasses();
        Affine2D m = passes.empty() ? Camera::DefaultWorldToScreen() : passes.front().worldToScreen;
        Vector2 w = m.Inverse().Apply(p);
        _data.worldPosition = {w.x, w.y, 0};
    }
    _data.used = false;
}

void EventSystem::Down(Vector2 p) {
    if (_pressed) Up(_data.position);  // a lost release: end the old press first
    // A fresh record drops the last press's flags and targets. The position is set before Fill so
    // that the new press does not begin with a jump.
    _data = PointerEventData{};
    _data.position = p;
    Fill(p);
    _data.delta = {0, 0};
    _pressed = true;
    _data.pressPosition = p;
    _data.pointerPressRaycast = _data.pointerCurrentRaycast;
    _data.eligibleForClick = true;
    GameObject* hit = _data.pointerCurrentRaycast.gameObject.Get();
    _data.rawPointerPress.Reset(hit);
    GameObject* downTarget = GetEventHandler<IPointerDownHandler>(hit);
    Execute<IPointerDownHandler>(downTarget, [](IPointerDownHandler& h) { h.OnPointerDown(_data); });
    // A down handler anywhere up the chain is preferred to a click handler, even a nearer one.
    GameObject* press = downTarget ? downTarget : GetEventHandler<IPointerClickHandler>(hit);
    _data.pointerPress.Reset(press);
    // An object that handles only the beginning of a drag is the second choice, after any ancestor
    // that handles the moves.
    GameObject* drag = GetEventHandler<IDragHandler>(hit);
    if (!drag) drag = GetEventHandler<IBeginDragHandler>(hit);
    _data.pointerDrag.Reset(drag);
}

void EventSystem::Move(Vector2 p) {
    if (!_pressed) {
        _data.position = p;
        return;
    }
    Fill(p);
    // The distance is from the press point, not the last move, and must exceed the threshold: with
    // 10, a move of exactly 10 is still a tap.
    if (!_data.dragging && Vector2::Distance(p, _data.pressPosition) > _dragThreshold) {
        // No longer a tap, whether or not anything takes the drag.
        _data.eligibleForClick = false;
        _data.dragging = true;
        if (GameObject* d = _data.pointerDrag.Get())
            Execute<IBeginDragHandler>(d, [](IBeginDragHandler& h) { h.OnBeginDrag(_data); });
    }
    // The move that starts the drag also lands here, so its target gets begin and then drag from
    // one event.
    if (_data.dragging)
        if (GameObject* d = _data.pointerDrag.Get())
            Execute<IDragHandler>(d, [](IDragHandler& h) { h.OnDrag(_data); });
}

void EventSystem::Up(Vector2 p) {
    if (!_pressed) return;
    Fill(p);
    // A release beyond the threshold without a move in between is still a drag.
    if (!_data.dragging && Vector2::Distance(p, _data.pressPosition) > _dragThreshold) Move(p);
    // Cleared after the Move above, which would otherwise return early, and before the handlers,
    // which therefore see isPointerDown() as false.
    _pressed = false;
    GameObject* press = _data.pointerPress.Get();
    Execute<IPointerUpHandler>(press, [](IPointerUpHandler& h) { h.OnPointerUp(_data); });
    // Looked up after the up handlers have run, so a click component they disabled no longer
    // counts.
    GameObject* clickTarget =
        GetEventHandler<IPointerClickHandler>(_data.pointerCurrentRaycast.gameObject.Get());
    // The press test matters when nothing was hit: two null targets would otherwise compare equal.
    if (_data.eligibleForClick && press && clickTarget == press) {
        ++_data.clickCount;
        Execute<IPointerClickHandler>(press, [](IPointerClickHandler& h) { h.OnPointerClick(_data); });
    }
    if (_data.dragging)
        if (GameObject* d = _data.pointerDrag.Get())
            Execute<IEndDragHandler>(d, [](IEndDragHandler& h) { h.OnEndDrag(_data); });
    // Reset after the end handlers, so they still see the drag as in progress.
    _data.dragging = false;
    _data.eligibleForClick = false;
    _data.pointerPress.Reset();
    _data.pointerDrag.Reset();
}

void EventSystem::ProcessPointer(const PointerInput& input) {
    switch (input.action) {
        case PointerAction::Down:
            Down(input.position);
            break;
        case PointerAction::Move:
            Move(input.position);
            break;
        case PointerAction::Up:
            Up(input.position);
            break;
    }
}

void EventSystem::ProcessFrameInput() {
    for (const auto& e : Input::TakePointerEvents()) ProcessPointer(e);
}

void EventSystem::Reset() {
    // Drops a press in progress silently: no up, click or end handler runs.
    _pressed = false;
    _data = PointerEventData{};
    _dragThreshold = 10;
}

}  // namespace Velqua::Engine
