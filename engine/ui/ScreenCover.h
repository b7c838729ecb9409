// Marks an opaque picture that fills its whole canvas (the title, a full-screen view's
// background). While it is shown fully opaque, the pictures and texts drawn before it on
// its layer cannot be seen, so their changes ask for no redraw; when it goes or fades,
// its own change redraws everything under it as it is then.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Screen.h"

namespace Velqua::Engine {

class Graphic;

class ScreenCover : public Component {
public:
    // Whether the graphic is drawn under a cover that is up now.
    static bool Hides(const Graphic& g);
    // Whether such a cover also fills the whole view as this camera draws it (a window of
    // another shape shows more than the canvas): then what it hides need not be drawn.
    static bool HidesFromView(const Graphic& g, const Affine2D& worldToScreen, const ScreenRect& view);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Opaque (its picture's colour at full alpha) and filling its canvas, unrotated.
    bool Covering() const;
    bool Covers(const Graphic& g) const;
    static std::vector<ScreenCover*>& Active();
};

}  // namespace Velqua::Engine
