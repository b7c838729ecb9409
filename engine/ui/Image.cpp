/*
 * Turns a sprite and its fill settings into coloured screen triangles. Draw gets a local mesh from
 * BuildMesh, which starts from DrawnRect, then moves each vertex to the screen and hands the
 * result to the renderer. Nothing is cached between draws, so the setters need only store a value
 * and mark the change.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace Velqua::Engine {

void Image::SetSprite(Sprite sprite) {
    if (sprite == _sprite) return;
    _sprite = std::move(sprite);
    MarkChanged();
}

void Image::SetType(Type type) {
    _type = type;
    MarkChanged();
}

void Image::SetFillMethod(FillMethod method) {
    _fillMethod = method;
    MarkChanged();
}

void Image::SetFillAmount(float amount) {
    // Clamped before the comparison, so passing 1.5 to a full gauge changes nothing and asks for
    // no redraw.
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount == _fillAmount) return;
    _fillAmount = amount;
    MarkChanged();
}

void Image::SetFillOrigin(int origin) {
    _fillOrigin = origin;
    MarkChanged();
}

void Image::SetFillClockwise(bool clockwise) {
    _fillClockwise = clockwise;
    MarkChanged();
}

void Image::SetPreserveAspect(bool on) {
    _preserveAspect = on;
    MarkChanged();
}

void Image::SetNativeSize() {
    Vector2 s = _sprite.size();
    // A sprite without a size leaves the rectangle as it is.
    if (s.x <= 0 || s.y <= 0) return;
    transform().SetSize(s);
}

Rect Image::DrawnRect() const {
    Rect r = transform().rect();
    Vector2 s = _sprite.size();
    // Sliced pictures always fill the rectangle; the size tests also keep the ratios below from
    // dividing by zero.
    if (!_preserveAspect || _type == Type::Sliced || s.x <= 0 || s.y <= 0 || r.width <= 0 || r.height <= 0)
        return r;
    // Shrink one side around the pivot, as the rectangle would be laid out.
    float spriteRatio = s.x / s.y, rectRatio = r.width / r.height;
    Vector2 pivot = transform().pivot();
    if (rectRatio > spriteRatio) {
        // A square sprite in a 200 x 100 rectangle becomes 100 wide, and a pivot of 0.5 moves its
        // left edge by 50.
        float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        float h = r.width / spriteRatio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

SpriteMesh Image::BuildMesh() const {
    Rect r = DrawnRect();
    switch (_type) {
        case Type::Sliced:
            // Slicing needs the sprite's size and border, so without a sprite the plain rectangle
            // is used.
            return _sprite ? SpriteMesh::Sliced(r, _sprite.size(), _sprite.border()) : SpriteMesh::Simple(r);
        case Type::Filled:
            return SpriteMesh::Filled(r, _fillMethod, _fillOrigin, _fillAmount, _fillClockwise);
        case Type::Simple:
            break;
    }
    return SpriteMesh::Simple(r);
}

void Image::Draw(DrawContext& ctx) {
    Color c = drawColor();
    // Skips the mesh work for a picture that would leave no mark.
    if (c.a <= 0) return;
    if (!transform().isRect()) return;
    SpriteMesh mesh = BuildMesh();
    if (mesh.empty()) return;
    Affine2D toScreen = ctx.worldToScreen * transform().localToWorld();
    std::vector<Vertex> verts;
    verts.reserve(mesh.vertices.size());
    for (const auto& v : mesh.vertices) verts.push_back({toScreen.Apply(v.position), v.uv, c});
    // How large the whole picture is on the screen: the rectangle, or for a sliced picture
    // its own size (the corners keep their pixels).
    Vector2 ux = toScreen.ApplyVector({1, 0}), uy = toScreen.ApplyVector({0, 1});
    Rect whole = DrawnRect();
    Vector2 local = _type == Type::Sliced && _sprite ? _sprite.size() : Vector2{whole.width, whole.height};
    Vector2 screenSize{local.x * ux.magnitude(), local.y * uy.magnitude()};
    ctx.renderer.DrawTriangles(_sprite, screenSize, verts, mesh.indices);
}

}  // namespace Velqua::Engine
