/*
 * Keeps a graphic's colour and tint, and maps its layout rectangle to the screen for drawing and
 * for pointer hits. Both uses combine the same two transforms, so the hit area follows the
 * object's rotation and scale.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/World.h"
#include "engine/ui/ScreenCover.h"

namespace Velqua::Engine {

void Graphic::MarkChanged() const {
    if (!isActiveAndEnabled() || ScreenCover::Hides(*this)) return;
    World::MarkVisualChange();
}

void Graphic::SetColor(Color c) {
    if (c == _color) return;
    _color = c;
    MarkChanged();
}

void Graphic::SetRaycastTarget(bool on) {
    _raycastTarget = on;
}

void Graphic::SetTint(Color c) {
    if (c == _tint) return;
    _tint = c;
    MarkChanged();
}

Color Graphic::drawColor() const {
    // Multiplied per channel: a red of 0.5 under a tint of 0.78 draws as 0.39.
    return {_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b, _color.a * _tint.a};
}

bool Graphic::Raycast(Vector2 screenPoint, const Affine2D& worldToScreen) const {
    const Transform& t = transform();
    if (!t.isRect()) return false;
    Affine2D toScreen = worldToScreen * t.localToWorld();
    // Taking the point back to local space allows a plain rectangle test even when the object is
    // rotated.
    Vector2 local = toScreen.Inverse().Apply(screenPoint);
    Rect r = t.rect();
    return r.width > 0 && r.height > 0 && r.Contains(local);
}

ScreenQuad Graphic::MapRect(const Affine2D& m, const Rect& r) {
    // Corners go round from minimum x and maximum y, through maximum x, to minimum x and minimum
    // y.
    return {m.Apply({r.xMin(), r.yMax()}), m.Apply({r.xMax(), r.yMax()}), m.Apply({r.xMax(), r.yMin()}),
            m.Apply({r.xMin(), r.yMin()})};
}

ScreenQuad Graphic::ScreenQuadOf(const Affine2D& worldToScreen) const {
    return MapRect(worldToScreen * transform().localToWorld(), transform().rect());
}

void Graphic::OnEnable() {
    World::MarkVisualChange();
}
void Graphic::OnDisable() {
    // Marked directly, because MarkChanged would ignore a graphic that already counts as disabled.
    World::MarkVisualChange();
}
void Graphic::OnDestroy() {
    World::MarkVisualChange();
}

}  // namespace Velqua::Engine
