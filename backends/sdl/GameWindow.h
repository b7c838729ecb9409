// The game in a desktop window: a resizable portrait window (9:16, sized to fit the
// screen) showing the design fitted to its shape, an accelerated renderer with a software
// fallback, the mouse as the pointer and Escape as the back key, window events as the
// application's focus, pause and quit notices, and the frame loop. The loop runs at the
// target frame rate while something animates, draws only when something visible changed,
// and otherwise sleeps until the next task deadline, input, or a wake from another thread;
// game time still advances by the real time slept. A resize is announced to the game as a
// new screen size; when the game asks for a lower render resolution the frame is drawn at
// that size and stretched over the window.
// Desktop habits: the window opens where and as large as it was last closed (unless a size
// is given), F11 switches full screen (the design letterboxed as in any window), the title
// and full screen follow WindowSettings, the icon is the game's, and in low power the loop
// keeps a few frames a second once nothing has been pressed for a moment.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "backends/common/SdlRenderer.h"

namespace Velqua::Engine::Backend {

// Which of SDL's renderers draws the window. Automatic takes the accelerated one unless the
// only OpenGL there is draws in software (no graphics device, LIBGL_ALWAYS_SOFTWARE, or a
// driver naming itself llvmpipe, softpipe or swrast): then SDL's own software renderer draws
// into the window's surface, which is faster and leaves the driver's tens of MiB unloaded.
// VELQUA_RENDERER=software|accelerated|auto in the environment chooses the same way.
enum class RendererChoice { Automatic, Software, Accelerated };

struct WindowOptions {
    std::string title = "Velqua Garden";
    int width = 0, height = 0;  // 0: fit the screen
    bool software = false;      // skip the accelerated renderer (as RendererChoice::Software)
    RendererChoice renderer = RendererChoice::Automatic;  // Automatic: VELQUA_RENDERER, else detect
    std::string packagedDataPath;  // empty: Application::packagedDataPath() when first needed
};

// The window's icon inside the packaged data folder.
inline constexpr const char* kWindowIconPath = "Icon/velqua-garden.svg";

class GameWindow {
public:
    explicit GameWindow(WindowOptions options = {});
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    bool ok() const { return _window && _sdl; }
    // Runs frames until the window is closed or the game quits; returns the exit status.
    int Run();
    // Ends Run after the current frame.
    void RequestClose() { _closing = true; }
    // Brings the window to the front (restoring it when minimised) at the next frame.
    // Thread-safe: a second start of the game asks for it from the listener's thread.
    static void RequestRaise();

    // Writes the next drawn frame to a PNG file, as the window shows it.
    void RequestScreenshot(std::string path) {
        _screenshotPath = std::move(path);
        _needsRedraw = true;
    }

    SdlRenderer& renderer() { return *_sdl; }
    SDL_Window* window() const { return _window; }
    // A window position (SDL window coordinates) in design pixels.
    Vector2 WindowToDesign(int x, int y) const;
    // The size frames are drawn at (the window's pixels unless the game asked for less).
    int renderWidth() const { return _renderW; }
    int renderHeight() const { return _renderH; }
    uint64_t framesStepped() const { return _framesStepped; }
    uint64_t framesDrawn() const { return _framesDrawn; }
    // Drawn with SDL's software renderer by choice (asked for, or the OpenGL there is draws
    // in software).
    bool drawsInSoftware() const { return _software; }

private:
    bool CreateRenderer(bool software);
    // The accelerated renderer turned out to be OpenGL drawn in software.
    bool DrawsGlInSoftware() const;
    void UpdateOutputSize();
    // Draws at the resolution the game asked for, when it is below the window's.
    void ApplyRenderSize();
    // Handles one event; true when it was input the game should see at once.
    bool Handle(const SDL_Event& e);
    // Waits up to the given seconds (negative: until an event), handling events.
    void Pump(double seconds, bool stopOnInput);
    void Draw();
    // Shows the hidden window at its stored place (or the asked size) with the icon.
    void Open();
    // Takes full screen and the title from WindowSettings when they changed.
    void ApplySettings();
    // Keeps the windowed place, for the next start.
    void RememberPlacement();
    void SetIcon();

    WindowOptions _options;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SdlRenderer> _sdl;
    SDL_Texture* _target = nullptr;  // frames at a reduced resolution, before stretching
    int _outputW = 0, _outputH = 0;  // the window's pixels
    int _renderW = 0, _renderH = 0;
    bool _software = false;                // the renderer chosen at the start (kept across device resets)
    bool _drawsIntoWindowSurface = false;  // SDL's software renderer, onto the window's surface
    bool _closing = false;
    bool _needsRedraw = true;
    bool _minimised = false;
    bool _fullScreen = false;
    bool _opened = false;
    uint64_t _settingsVersion = static_cast<uint64_t>(-1);
    double _lastInputAt = 0;  // when the player last pressed something (seconds, Now())
    // The last place of the window while neither full screen, maximised nor minimised.
    int _placeX = 0, _placeY = 0, _placeW = 0, _placeH = 0;
    uint64_t _drawnVersion = 0;
    uint64_t _framesStepped = 0, _framesDrawn = 0;
    bool _videoInit = false;
    std::string _screenshotPath;
};

}  // namespace Velqua::Engine::Backend
