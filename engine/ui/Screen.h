// The screen as game code sees it. Screen points are design pixels: the 1080 x 1920
// design with its origin at the top-left, y down, whatever the window is. The backend
// tells which part of that plane the output shows (a window narrower than the design
// shows more above and below, so the visible rectangle reaches past the design), and the
// screen's real size in pixels; a change of either is announced to the listeners.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace Velqua::Engine {

// A rectangle of the design plane (top-left, size), by default the design itself.
struct ScreenRect {
    float x = 0, y = 0, width = 1080, height = 1920;
    bool operator==(const ScreenRect&) const = default;
};

class Screen {
public:
    static constexpr int kDesignWidth = 1080;
    static constexpr int kDesignHeight = 1920;
    static int width() { return kDesignWidth; }
    static int height() { return kDesignHeight; }

    // The screen's size in device pixels (the whole window's drawable, bars included).
    static int outputWidth() { return _outputWidth; }
    static int outputHeight() { return _outputHeight; }
    // A new screen size; the listeners hear of it when it differs from the current one.
    static void SetOutputSize(int w, int h);

    // The part of the design plane the output shows, in design pixels.
    using VisibleRect = ScreenRect;
    static const VisibleRect& visibleRect() { return _visible; }
    static void SetVisibleRect(VisibleRect r) { _visible = r; }

    // Called after each change of the screen size, outside the frame's update when the
    // backend can (the window does it while handling its events).
    using Listener = std::function<void()>;
    static int AddChangeListener(Listener listener);
    static void RemoveChangeListener(int id);

    // Back to the design screen with no request, without telling the listeners (tests, a
    // backend going away).
    static void Reset();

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
    static inline VisibleRect _visible;
    static inline std::vector<std::pair<int, Listener>> _listeners;
    static inline int _nextListener = 0;
};

}  // namespace Velqua::Engine
