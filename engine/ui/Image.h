// A picture in its object's rectangle: the whole sprite stretched to the rectangle
// (optionally keeping its aspect), nine-sliced by the sprite's border, or partly filled
// for gauges and dials. Without a sprite it is a plain rectangle of its colour; a sprite
// whose file cannot be read is drawn magenta so the gap is visible.
#pragma once

#include "engine/render/Sprite.h"
#include "engine/render/SpriteMesh.h"
#include "engine/ui/Graphic.h"

namespace Velqua::Engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };

    const Sprite& sprite() const { return _sprite; }
    void SetSprite(Sprite sprite);
    Type type() const { return _type; }
    void SetType(Type type);
    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method);
    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);  // clamped to 0..1
    int fillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin);
    bool fillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise);
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool on);
    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();

    void Draw(DrawContext& ctx) override;
    // The local rectangle the picture covers (smaller than the object's when keeping aspect).
    Rect DrawnRect() const;
    // The triangles drawn, in local space.
    SpriteMesh BuildMesh() const;

private:
    Sprite _sprite;
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Radial360;
    float _fillAmount = 1;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
};

}  // namespace Velqua::Engine
