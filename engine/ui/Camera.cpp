/*
 * Maps world units to design pixels and back for each camera, and keeps a list of the living ones.
 * Constructor and destructor maintain that list; allCameras() filters and sorts it afresh on each
 * call, and main() and Find() build on the result, so a changed depth or a disabled camera counts
 * at once. The setters store a value and ask for a redraw.
 */
#include "engine/ui/Camera.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "engine/ui/Screen.h"

namespace Velqua::Engine {

namespace {

// Created on first use, so a camera constructed during static initialisation still finds it.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}
uint64_t g_serial = 0;

// The camera's centre lands in the middle of what the screen shows, and its size spans
// the shown height: on a screen taller than the design a camera of size 960 zooms in (and
// cuts the sides) unless something fits its size to the screen.
Affine2D MapFor(Vector2 centre, float orthoSize) {
    const Screen::VisibleRect& v = Screen::visibleRect();
    // With 1920 shown, size 960 gives 1 and size 480 gives 2; a zero, tiny or negative size falls
    // back to 1.
    float k = orthoSize > 1e-6f ? (v.height * 0.5f) / orthoSize : 1.0f;
    Affine2D m;
    m.a = k;
    m.d = -k;  // screen y grows downwards
    m.tx = v.x + v.width * 0.5f - centre.x * k;
    m.ty = v.y + v.height * 0.5f + centre.y * k;
    return m;
}

}  // namespace

Camera::Camera() : _serial(++g_serial) {
    Registry().push_back(this);
}

Camera::~Camera() {
    std::erase(Registry(), this);
}

void Camera::SetOrthographicSize(float size) {
    _orthographicSize = size;
    World::MarkVisualChange();
}
void Camera::SetDepth(float depth) {
    _depth = depth;
    World::MarkVisualChange();
}
void Camera::SetCullingMask(uint32_t mask) {
    _cullingMask = mask;
    World::MarkVisualChange();
}
void Camera::SetClearFlags(CameraClearFlags flags) {
    _clearFlags = flags;
    World::MarkVisualChange();
}
void Camera::SetBackgroundColor(Color c) {
    _backgroundColor = c;
    World::MarkVisualChange();
}

void Camera::OnEnable() {
    World::MarkVisualChange();
}
void Camera::OnDisable() {
    World::MarkVisualChange();
}

Affine2D Camera::worldToScreenMatrix() const {
    Vector3 p = gameObject() ? transform().position() : Vector3{};
    return MapFor({p.x, p.y}, _orthographicSize);
}

Vector2 Camera::WorldToScreenPoint(Vector3 world) const {
    return worldToScreenMatrix().Apply({world.x, world.y});
}

Vector3 Camera::ScreenToWorldPoint(Vector2 screen) const {
    // The map is flat, so the way back cannot recover a depth and z is set to 0.
    Vector2 w = worldToScreenMatrix().Inverse().Apply(screen);
    return {w.x, w.y, 0};
}

Affine2D Camera::DefaultWorldToScreen() {
    return MapFor({0, 0}, 960);
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (c->isActiveAndEnabled() && !c->gameObject()->isDestroying()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        // Depth decides first; on a tie the lower serial puts the older camera ahead.
        if (a->_depth != b->_depth) return a->_depth < b->_depth;
        return a->_serial < b->_serial;
    });
    return out;
}

bool Camera::anyExists() {
    // Tests the unfiltered list, so a disabled camera counts even when allCameras() is empty.
    return !Registry().empty();
}

Camera* Camera::main() {
    auto all = allCameras();
    return all.empty() ? nullptr : all.front();
}

Camera* Camera::Find(std::string_view objectName) {
    // When several objects share the name, the camera of lowest depth wins.
    for (Camera* c : allCameras())
        if (c->gameObject()->name() == objectName) return c;
    return nullptr;
}

}  // namespace Velqua::Engine
