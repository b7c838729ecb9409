// Where an object sits: local position, rotation about z and scale relative to its
// parent, and, for UI objects, a layout rectangle (anchors, pivot, offsets, size) in
// the manner of a canvas layout. World units are design pixels with y pointing up and
// the origin at the centre of the 1080 x 1920 design.
#pragma once

#include <array>

#include "engine/util/Vector.h"

namespace Velqua::Engine {

class GameObject;

// A 2D affine map with a z carried along: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    float z = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2D operator*(const Affine2D& o) const;
    Affine2D Inverse() const;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: the minimum corner
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class Transform {
public:
    explicit Transform(GameObject* owner) : _owner(owner) {}

    GameObject* gameObject() const { return _owner; }
    Transform* parent() const;

    // Local placement. For a UI object the local position is derived from its anchors and
    // anchored position; setting it moves the anchored position accordingly.
    Vector3 localPosition() const;
    void SetLocalPosition(Vector3 p);
    void SetLocalPosition(float x, float y) { SetLocalPosition({x, y, localPosition().z}); }
    Vector3 localScale() const { return _scale; }
    void SetLocalScale(Vector3 s);
    void SetLocalScale(float s) { SetLocalScale({s, s, s}); }
    float localRotationZ() const { return _rotationZ; }  // degrees, counter-clockwise
    void SetLocalRotationZ(float degrees);

    Vector3 position() const;  // world
    void SetPosition(Vector3 world);
    Vector3 lossyScale() const;

    const Affine2D& localToWorld() const;
    Affine2D worldToLocal() const { return localToWorld().Inverse(); }
    Vector2 TransformPoint(Vector2 local) const { return localToWorld().Apply(local); }
    Vector2 InverseTransformPoint(Vector2 world) const { return worldToLocal().Apply(world); }

    // ---- layout rectangle (UI objects) ----
    bool isRect() const { return _isRect; }
    void MakeRect();  // turns this transform into a layout rectangle (keeps the position)
    Vector2 anchorMin() const { return _anchorMin; }
    Vector2 anchorMax() const { return _anchorMax; }
    Vector2 pivot() const { return _pivot; }
    Vector2 anchoredPosition() const { return _anchoredPosition; }
    Vector2 sizeDelta() const { return _sizeDelta; }
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 p);
    void SetAnchoredPosition(Vector2 p);
    void SetSizeDelta(Vector2 s);
    // The size after anchoring (what the object is drawn at).
    Vector2 size() const;
    void SetSize(Vector2 s);  // adjusts sizeDelta so that size() == s
    // The rectangle in local space (the pivot at the origin).
    Rect rect() const;
    // The four corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> GetWorldCorners() const;

    // Called by the owner when its parent changes or by a parent whose layout moved.
    void MarkChanged();

private:
    Vector2 ParentRectSize() const;
    Vector2 ParentRectMin() const;
    Vector2 AnchoredPivotInParent() const;

    GameObject* _owner;
    Vector3 _position{};  // plain objects: the local position; rect objects: only z is used
    Vector3 _scale{1, 1, 1};
    float _rotationZ = 0;

    bool _isRect = false;
    Vector2 _anchorMin{0.5f, 0.5f}, _anchorMax{0.5f, 0.5f}, _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition{}, _sizeDelta{100, 100};

    mutable Affine2D _world;
    mutable bool _worldValid = false;
};

}  // namespace Velqua::Engine
