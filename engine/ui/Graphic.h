// The base of everything the UI draws (images, texts): a colour, whether it takes the
// pointer (raycast target), and a tint that buttons set for their pressed and disabled
// looks. Any change that can be seen marks a visual change so the loop redraws. A graphic
// covers its object's layout rectangle, which is also where it takes the pointer — a fully
// transparent graphic still blocks whatever lies under it.
#pragma once

#include "engine/render/DrawContext.h"
#include "engine/scene/Component.h"

namespace Velqua::Engine {

class Graphic : public Component {
public:
    Color color() const { return _color; }
    void SetColor(Color c);
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on);
    // Multiplied with the colour when drawing; set by buttons' transitions.
    Color tint() const { return _tint; }
    void SetTint(Color c);
    Color drawColor() const;

    virtual void Draw(DrawContext& ctx) = 0;
    // Whether the screen point falls on this graphic as the camera shows it.
    virtual bool Raycast(Vector2 screenPoint, const Affine2D& worldToScreen) const;

    // The object's rectangle in screen space.
    ScreenQuad ScreenQuadOf(const Affine2D& worldToScreen) const;
    // Maps a local rectangle through the object's transform to the screen.
    static ScreenQuad MapRect(const Affine2D& localToScreen, const Rect& r);

protected:
    // Asks for a redraw, unless nobody can see this graphic: its object inactive or it not
    // enabled (showing it redraws), or an opaque full-screen cover drawn over it.
    void MarkChanged() const;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Color _color = Color::White();
    Color _tint = Color::White();
    bool _raycastTarget = true;
};

}  // namespace Velqua::Engine
