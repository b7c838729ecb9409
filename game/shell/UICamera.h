// The game scene's UI camera, which views use to turn world positions into screen
// positions and back.
#pragma once

#include <functional>

#include "engine/ui/Camera.h"

namespace Velqua {

class UICamera {
public:
    // The running root's UI camera, else the camera named "UI" (views built without the
    // root, as in tests); none when neither exists.
    static Engine::Camera* Get();

    // The root's UI camera while a root runs, none otherwise; start-up sets it.
    static inline std::function<Engine::Camera*()> rootCamera;
};

}  // namespace Velqua
