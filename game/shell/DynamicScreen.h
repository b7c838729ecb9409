// Fits a camera to the device screen once, when it is created: on a screen narrower than
// the 1080 x 1920 design the whole design width stays visible and more shows above and
// below; otherwise the design height fills the screen. The camera is switched off for one
// frame meanwhile, so nothing is drawn at the old size.
#pragma once

#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"

namespace Velqua {

class DynamicScreen : public Engine::Component {
public:
    bool refreshEnabled = true;
    float PIXELS_TO_UNITS = 1.0f;

    // Half the visible height in world units for a screen of w x h pixels.
    static float OrthographicSize(int w, int h, float pixelsToUnits);

protected:
    void OnCreate() override;

private:
    Engine::Task EnableNextFrame();
};

}  // namespace Velqua
