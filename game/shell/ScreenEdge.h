// Keeps a full-design layer against one edge of the screen. On a screen taller than the
// design, the camera shows more above and below the 1080 x 1920 area; a bar that belongs
// at the bottom of the window moves down by that much instead of floating over the extra
// background. It follows the UI camera as it is fitted again on every resize.
#pragma once

#include "engine/scene/Component.h"

namespace Velqua {

class ScreenEdge : public Engine::Component {
public:
    enum class E_Edge { TOP, BOTTOM };
    E_Edge eEdge = E_Edge::BOTTOM;

    // World units shown beyond the design's half height on each side (0 on design-shaped
    // and wider screens).
    static float ExtraHalfHeight();

protected:
    void OnEnable() override { Place(); }
    void LateUpdate() override { Place(); }

private:
    void Place();
    float _placed = -1;
};

}  // namespace Velqua
