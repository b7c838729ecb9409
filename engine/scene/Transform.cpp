/*
 * Works out where objects sit in their parent and in the world. Plain transforms use a stored
 * position, while rect transforms derive theirs from the parent's rectangle, the anchors, the
 * pivot and an anchored offset. World matrices and sizes are recomputed on each call by walking up
 * the parents, so a moved parent shows in its children without notifying them.
 */
#include "engine/scene/Transform.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace Velqua::Engine {

// The product applies o first and this map second, so a child's local matrix goes on the right.
// Scale 2 with tx 10, times a translation by 5, gives tx = 2 * 5 + 10 = 20.
Affine2D Affine2D::operator*(const Affine2D& o) const {
    Affine2D r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    r.z = z + o.z;
    return r;
}

Affine2D Affine2D::Inverse() const {
    float det = a * d - b * c;
    Affine2D r;
    if (std::fabs(det) < 1e-12f) {
        r.a = r.d = 0;
        r.tx = -tx;
        r.ty = -ty;
        return r;
    }
    float inv = 1.0f / det;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The offset must pass through the inverted linear part: scale 2 with tx 10 inverts to a = 0.5
    // and tx = -(0.5 * 10) = -5.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    r.z = -z;
    return r;
}

Transform* Transform::parent() const {
    GameObject* p = _owner->parent();
    return p ? &p->transform() : nullptr;
}

Vector2 Transform::ParentRectSize() const {
    Transform* p = parent();
    if (!p || !p->_isRect) return {0, 0};
    return p->size();
}

Vector2 Transform::ParentRectMin() const {
    Transform* p = parent();
    if (!p || !p->_isRect) return {0, 0};
    Rect r = p->rect();
    return {r.x, r.y};
}

// The anchors pick a box as fractions of the parent's rectangle, and the pivot picks a point in
// that box. For a parent 200 wide with a centred pivot, pmin.x is -100; anchors 0 and 1 with pivot
// 0.25 give -100 + 200 * 0.25 = -50.
Vector2 Transform::AnchoredPivotInParent() const {
    Vector2 psize = ParentRectSize();
    Vector2 pmin = ParentRectMin();
    Vector2 amin{pmin.x + _anchorMin.x * psize.x, pmin.y + _anchorMin.y * psize.y};
    Vector2 amax{pmin.x + _anchorMax.x * psize.x, pmin.y + _anchorMax.y * psize.y};
    return {amin.x + (amax.x - amin.x) * _pivot.x, amin.y + (amax.y - amin.y) * _pivot.y};
}

Vector3 Transform::localPosition() const {
    if (!_isRect) return _position;
    Vector2 p = AnchoredPivotInParent() + _anchoredPosition;
    return {p.x, p.y, _position.z};
}

void Transform::SetLocalPosition(Vector3 p) {
    if (_isRect) {
        _anchoredPosition = Vector2{p.x, p.y} - AnchoredPivotInParent();
        _position.z = p.z;
    } else {
        _position = p;
    }
    MarkChanged();
}

void Transform::SetLocalScale(Vector3 s) {
    _scale = s;
    MarkChanged();
}

void Transform::SetLocalRotationZ(float degrees) {
    _rotationZ = degrees;
    MarkChanged();
}

const Affine2D& Transform::localToWorld() const {
    Vector3 lp = localPosition();
    float rad = _rotationZ * 3.14159265358979f / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    Affine2D local;
    local.a = cs * _scale.x;
    local.b = sn * _scale.x;
    local.c = -sn * _scale.y;
    local.d = cs * _scale.y;
    local.tx = lp.x;
    local.ty = lp.y;
    local.z = lp.z;
    Transform* p = parent();
    // The returned reference is to this transform's own matrix, which the next call overwrites;
    // copy it to keep an old value.
    _world = p ? p->localToWorld() * local : local;
    return _world;
}

Vector3 Transform::position() const {
    const Affine2D& m = localToWorld();
    return {m.tx, m.ty, m.z};
}

void Transform::SetPosition(Vector3 world) {
    Transform* p = parent();
    if (!p) {
        SetLocalPosition(world);
        return;
    }
    Affine2D inv = p->localToWorld().Inverse();
    Vector2 lp = inv.Apply({world.x, world.y});
    // z is summed along the parent chain and never scaled, so a plain subtraction undoes it.
    SetLocalPosition({lp.x, lp.y, world.z - p->position().z});
}

Vector3 Transform::lossyScale() const {
    Vector3 s = _scale;
    for (Transform* p = parent(); p; p = p->parent()) {
        s.x *= p->_scale.x;
        s.y *= p->_scale.y;
        s.z *= p->_scale.z;
    }
    return s;
}

void Transform::MakeRect() {
    if (_isRect) return;
    Vector3 lp = _position;
    // The flag must be set first so that SetLocalPosition() takes the rect branch and turns the
    // old position into an anchored offset.
    _isRect = true;
    SetLocalPosition(lp);
}

void Transform::SetAnchors(Vector2 min, Vector2 max) {
    _anchorMin = min;
    _anchorMax = max;
    MarkChanged();
}

void Transform::SetPivot(Vector2 p) {
    _pivot = p;
    MarkChanged();
}

void Transform::SetAnchoredPosition(Vector2 p) {
    _anchoredPosition = p;
    MarkChanged();
}

void Transform::SetSizeDelta(Vector2 s) {
    _sizeDelta = s;
    MarkChanged();
}

Vector2 Transform::size() const {
    if (!_isRect) return {0, 0};
    Vector2 psize = ParentRectSize();
    // Anchors 0 and 1 in a parent 200 wide with a sizeDelta of -20 give 180; equal anchors make
    // sizeDelta the size itself.
    return {(_anchorMax.x - _anchorMin.x) * psize.x + _sizeDelta.x,
            (_anchorMax.y - _anchorMin.y) * psize.y + _sizeDelta.y};
}

void Transform::SetSize(Vector2 s) {
    Vector2 psize = ParentRectSize();
    SetSizeDelta(
        {s.x - (_anchorMax.x - _anchorMin.x) * psize.x, s.y - (_anchorMax.y - _anchorMin.y) * psize.y});
}

Rect Transform::rect() const {
    Vector2 s = size();
    return {-s.x * _pivot.x, -s.y * _pivot.y, s.x, s.y};
}

std::array<Vector2, 4> Transform::GetWorldCorners() const {
    Rect r = rect();
    const Affine2D& m = localToWorld();
    return {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
            m.Apply({r.xMax(), r.yMin()})};
}

void Transform::MarkChanged() {
    World::MarkVisualChange();
}

}  // namespace Velqua::Engine
