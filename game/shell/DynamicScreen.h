// Fits a camera to the device screen: on a screen narrower than the 1080 x 1920 design
// the whole design width stays visible and more shows above and below; otherwise the
// design height fills the screen. It fits when it is created and again whenever the
// screen changes size (a resized window is a new screen). With refreshEnabled the camera
// is switched off until the next frame meanwhile, so nothing is drawn at the old size.
#pragma once

#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"

namespace Velqua {

class DynamicScreen : public Engine::Component {
public:
    bool refreshEnabled = true;
    float PIXELS_TO_UNITS = 1.0f;

    ~DynamicScreen() override;

    // Half the visible height in world units for a screen of w x h pixels.
    static float OrthographicSize(int w, int h, float pixelsToUnits);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Fit();
    Engine::Task EnableNextFrame();

    int _screenListener = 0;
};

}  // namespace Velqua
