// Connects the driver to the headless backend's drawing and pointer input.
#pragma once

#include "app/sim/SimDriver.h"

namespace Velqua {

// Draws at width x height output pixels. With drawEveryFrame each frame that changed is
// drawn as a window would draw it (for frame timings); otherwise only shots draw.
// redrawChangesOnly false: every frame drawn whole (to compare with frames drawn only where
// they changed).
SimIO MakeHeadlessSimIO(int width = 1080, int height = 1920, bool drawEveryFrame = false,
                        bool redrawChangesOnly = true);

}  // namespace Velqua
