// Lowers the render resolution of tall screens: screens taller than 1024 pixels render
// at height 1024 with the same aspect, smaller screens keep theirs. It asks when the scene
// starts and again whenever the screen changes size, so a resized window renders at the
// size that fits it.
#pragma once

#include "engine/scene/Component.h"

namespace Velqua {

class SetupResolution : public Engine::Component {
public:
    static constexpr int MAX_RENDER_HEIGHT = 1024;
    static constexpr int PREFERRED_REFRESH_RATE = 15;

    ~SetupResolution() override;

    struct Size {
        int width = 0, height = 0;
        bool operator==(const Size&) const = default;
    };
    // The render size for a w x h screen: each side scaled by min(1, 1024 / h), truncated.
    static Size RenderSize(int w, int h);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Apply();

    int _screenListener = 0;
};

}  // namespace Velqua
