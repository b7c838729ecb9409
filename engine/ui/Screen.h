// The screen as game code sees it: always the 1080 x 1920 design, whatever the window
// is (the backend letterboxes it), plus the backend's real output size for information.
#pragma once

#include <optional>

namespace Velqua::Engine {

class Screen {
public:
    static constexpr int kDesignWidth = 1080;
    static constexpr int kDesignHeight = 1920;
    static int width() { return kDesignWidth; }
    static int height() { return kDesignHeight; }

    // Pixels the backend draws the design into (inside any letterbox bars).
    static int outputWidth() { return _outputWidth; }
    static int outputHeight() { return _outputHeight; }
    static void SetOutputSize(int w, int h) {
        _outputWidth = w;
        _outputHeight = h;
    }

    // A render resolution the game asks for; the backend applies it where it can.
    struct Resolution {
        int width = 0, height = 0;
        bool fullScreen = true;
        int preferredRefreshRate = 0;
    };
    static void SetResolution(int w, int h, bool fullScreen, int preferredRefreshRate) {
        _requested = Resolution{w, h, fullScreen, preferredRefreshRate};
    }
    static const std::optional<Resolution>& requestedResolution() { return _requested; }
    static void ResetRequestedResolution() { _requested.reset(); }

private:
    static inline std::optional<Resolution> _requested;
    static inline int _outputWidth = kDesignWidth;
    static inline int _outputHeight = kDesignHeight;
};

}  // namespace Velqua::Engine
