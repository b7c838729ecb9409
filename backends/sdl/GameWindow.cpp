#include "backends/sdl/GameWindow.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "backends/common/ImageLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/WindowSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/tasks/Scheduler.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiFrame.h"

namespace Velqua::Engine::Backend {

namespace {
// Taken while the program's statics are set up, as close to the process start as code gets.
const std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();
std::chrono::steady_clock::time_point ProcessStart() {
    return g_processStart;
}
}  // namespace

namespace {

std::atomic<Uint32> g_wakeEvent{0};
std::atomic<bool> g_raiseRequested{false};

void PushWake() {
    Uint32 type = g_wakeEvent.load();
    if (type == 0 || type == static_cast<Uint32>(-1)) return;
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);  // thread-safe
}

// What VELQUA_RENDERER asks for, when it is set to something known.
std::optional<RendererChoice> RendererFromEnvironment() {
    const char* v = std::getenv("VELQUA_RENDERER");
    if (!v || !*v) return std::nullopt;
    std::string s = v;
    if (s == "software") return RendererChoice::Software;
    if (s == "accelerated") return RendererChoice::Accelerated;
    if (s == "auto") return RendererChoice::Automatic;
    PlatformLog::Write(LogLevel::Warning,
                       "Window: VELQUA_RENDERER='" + s + "' is not software, accelerated or auto; ignored");
    return std::nullopt;
}

// Why OpenGL can only be drawn in software here, before any driver is loaded; empty when
// a graphics device may be there.
std::string SoftwareGlReason() {
    if (const char* v = std::getenv("LIBGL_ALWAYS_SOFTWARE"); v && *v && std::strcmp(v, "0") != 0)
        return "LIBGL_ALWAYS_SOFTWARE is set";
    std::error_code ec;
    bool device = false;
    for (auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("renderD") || name.starts_with("card")) device = true;
    }
    return device ? std::string() : "no graphics device in /dev/dri";
}

double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

KeyCode MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_F1:
            return KeyCode::F1;
        case SDLK_F2:
            return KeyCode::F2;
        case SDLK_F3:
            return KeyCode::F3;
        case SDLK_F4:
            return KeyCode::F4;
        default:
            return KeyCode::None;
    }
}

}  // namespace

GameWindow::GameWindow(WindowOptions options) : _options(std::move(options)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        PlatformLog::Write(LogLevel::Error,
                           std::string("Window: SDL video could not start: ") + SDL_GetError());
        return;
    }
    _videoInit = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    int w = _options.width, h = _options.height;
    if (w <= 0 || h <= 0) {
        // The largest 9:16 window up to 540 x 960 that fits the usable screen.
        SDL_Rect usable{0, 0, 540, 960};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 540, 960};
        h = std::min(960, static_cast<int>(usable.h * 0.9));
        h = std::min(h, usable.w * 16 / 9);
        h = std::max(h, 320);
        w = h * 9 / 16;
    }
    // Hidden until Run: the stored place is known only once the game's preferences are open.
    _window = SDL_CreateWindow(_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!_window) {
        PlatformLog::Write(LogLevel::Error, std::string("Window: cannot open: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(_window, 180, 320);
    _placeW = w;
    _placeH = h;
    RendererChoice choice = _options.software ? RendererChoice::Software : _options.renderer;
    if (choice == RendererChoice::Automatic) choice = RendererFromEnvironment().value_or(choice);
    _software = choice == RendererChoice::Software;
    if (choice == RendererChoice::Automatic) {
        if (std::string why = SoftwareGlReason(); !why.empty()) {
            PlatformLog::Write(LogLevel::Info, "Window: " + why +
                                                   ", so OpenGL would draw in software: "
                                                   "drawing with SDL's software renderer");
            _software = true;
        }
    }
    if (!CreateRenderer(_software)) return;
    if (choice == RendererChoice::Automatic && !_software && DrawsGlInSoftware()) {
        PlatformLog::Write(
            LogLevel::Info,
            "Window: the OpenGL driver draws in software: drawing with SDL's software renderer");
        _software = true;
        if (!CreateRenderer(true)) return;
    }
    if (g_wakeEvent.load() == 0) g_wakeEvent = SDL_RegisterEvents(1);
    MainLoop::SetWaker(&PushWake);
    _sdl->InstallAsActive();
    UiFrame::Install();
}

GameWindow::~GameWindow() {
    MainLoop::SetWaker(nullptr);
    _sdl.reset();
    if (_target) SDL_DestroyTexture(_target);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    if (_videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

bool GameWindow::CreateRenderer(bool software) {
    _sdl.reset();
    // The target belongs to the old renderer (and is lost with a reset device).
    if (_target) SDL_DestroyTexture(_target);
    _target = nullptr;
    _renderW = _renderH = 0;
    if (_renderer) SDL_DestroyRenderer(_renderer);
    // The window's surface is then X11's own shared memory, not a texture of an OpenGL renderer.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    _renderer = software ? nullptr : SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
    if (!_renderer) {
        if (!software)
            PlatformLog::Write(LogLevel::Warning, std::string("Window: no accelerated renderer (") +
                                                      SDL_GetError() + "), drawing in software");
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!_renderer) {
        PlatformLog::Write(LogLevel::Error, std::string("Window: no renderer at all: ") + SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(_renderer, &info);
    PlatformLog::Write(LogLevel::Info, std::string("Window: drawing with ") + (info.name ? info.name : "?"));
    _sdl = std::make_unique<SdlRenderer>(_renderer, _options.packagedDataPath);
    _drawsIntoWindowSurface = ScaledCopies::Supports(_renderer);
    UpdateOutputSize();
    return true;
}

bool GameWindow::DrawsGlInSoftware() const {
    SDL_RendererInfo info{};
    if (!_renderer || SDL_GetRendererInfo(_renderer, &info) != 0 || !info.name ||
        std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    // The renderer's context is current once it exists.
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    std::string n = reinterpret_cast<const char*>(name);
    PlatformLog::Write(LogLevel::Info, "Window: OpenGL renderer " + n);
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (n.find(soft) != std::string::npos) return true;
    return false;
}

void GameWindow::UpdateOutputSize() {
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(_renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) {
        PlatformLog::Write(LogLevel::Warning, std::string("Window: no output size: ") + SDL_GetError());
        return;
    }
    _outputW = ow;
    _outputH = oh;
    // A resolution asked for the old size does not fit the new one; the game asks again
    // while it hears of the new screen.
    if (ow != Screen::outputWidth() || oh != Screen::outputHeight()) Screen::ResetRequestedResolution();
    Screen::SetOutputSize(ow, oh);
    ApplyRenderSize();
    _needsRedraw = true;
}

void GameWindow::ApplyRenderSize() {
    if (!_sdl || _outputW <= 0 || _outputH <= 0) return;
    // Full screen and the refresh rate are a phone's settings: the desktop window keeps its
    // own, and only the size is taken, never above the window's.
    int rw = _outputW, rh = _outputH;
    if (const auto& r = Screen::requestedResolution(); r && r->width > 0 && r->height > 0) {
        rw = std::min(r->width, _outputW);
        rh = std::min(r->height, _outputH);
    }
    bool wantTarget = rw != _outputW || rh != _outputH;
    if (rw == _renderW && rh == _renderH && wantTarget == (_target != nullptr)) return;
    if (_target) SDL_DestroyTexture(_target);
    _target = nullptr;
    if (wantTarget) {
        _target = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, rw, rh);
        if (_target) {
            SDL_SetTextureScaleMode(_target, SDL_ScaleModeLinear);
        } else {
            PlatformLog::Write(LogLevel::Warning, "Window: cannot draw at " + std::to_string(rw) + " x " +
                                                      std::to_string(rh) + " (" + SDL_GetError() +
                                                      "), drawing at the window's size");
            rw = _outputW;
            rh = _outputH;
        }
    }
    _renderW = rw;
    _renderH = rh;
    _sdl->SetOutputSize(rw, rh);
    PlatformLog::Write(LogLevel::Info, "Window: drawing at " + std::to_string(rw) + " x " +
                                           std::to_string(rh) + " for " + std::to_string(_outputW) + " x " +
                                           std::to_string(_outputH));
    _needsRedraw = true;
}

Vector2 GameWindow::WindowToDesign(int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    // The frame fills the window whatever its resolution (window units are points on a
    // high-density display, the frame is in pixels).
    return _sdl->WindowToDesign({static_cast<float>(x), static_cast<float>(y)}, ww, wh);
}

bool GameWindow::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // The game may keep the window open while it cannot save (a full disk).
            _closing = Application::OnCloseRequested();
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Application::OnFocus(true);
                    return true;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    Application::OnFocus(false);
                    return true;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // As leaving the game on a phone: everything is saved, and the time away
                    // is applied when the window comes back.
                    if (!_minimised) {
                        PlatformLog::Write(LogLevel::Info, "Window: minimised, the game pauses");
                        RememberPlacement();
                        Application::OnPause(true);
                    }
                    _minimised = true;
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    if (_minimised) {
                        PlatformLog::Write(LogLevel::Info, "Window: shown again, the game resumes");
                        Application::OnPause(false);
                    }
                    _minimised = false;
                    _needsRedraw = true;
                    return true;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (_sdl) _sdl->RedrawWholeNext();
                    UpdateOutputSize();
                    RememberPlacement();
                    return true;
                case SDL_WINDOWEVENT_MOVED:
                    RememberPlacement();
                    return false;
                case SDL_WINDOWEVENT_EXPOSED:
                    // Whatever the window showed may be gone: all of it is drawn.
                    if (_sdl) _sdl->RedrawWholeNext();
                    _needsRedraw = true;
                    return true;
                case SDL_WINDOWEVENT_CLOSE:
                    _closing = Application::OnCloseRequested();
                    return true;
                default:
                    return false;
            }
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            _lastInputAt = Now();
            Input::QueuePointer(PointerAction::Down, WindowToDesign(e.button.x, e.button.y));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            Input::QueuePointer(PointerAction::Up, WindowToDesign(e.button.x, e.button.y));
            return true;
        case SDL_MOUSEMOTION:
            // Only presses and drags matter to the UI; hovering does not wake the game.
            if (!(e.motion.state & SDL_BUTTON_LMASK)) return false;
            _lastInputAt = Now();
            Input::QueuePointer(PointerAction::Move, WindowToDesign(e.motion.x, e.motion.y));
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.keysym.sym == SDLK_F11) {
                // The window's own key: full screen and back, kept for the next start.
                if (e.type == SDL_KEYDOWN && !e.key.repeat) WindowSettings::SetFullScreen(!_fullScreen);
                return e.type == SDL_KEYDOWN;
            }
            _lastInputAt = Now();
            KeyCode k = MapKey(e.key.keysym.sym);
            if (k == KeyCode::None || (e.type == SDL_KEYDOWN && e.key.repeat)) return false;
            Input::QueueKey(k, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_RENDER_DEVICE_RESET:
        case SDL_RENDER_TARGETS_RESET:
            // Textures are gone: start the renderer and its caches afresh.
            CreateRenderer(_software);
            if (_sdl) _sdl->InstallAsActive();
            return true;
        default:
            return e.type == g_wakeEvent.load();
    }
}

void GameWindow::Pump(double seconds, bool stopOnInput) {
    double end = Now() + seconds;
    SDL_Event e;
    for (;;) {
        int got;
        if (seconds < 0) {
            got = SDL_WaitEvent(&e);
        } else {
            double left = end - Now();
            if (left <= 0) {
                got = SDL_PollEvent(&e);
                if (!got) return;
            } else {
                // Rounded up, so the loop does not wake a little early and spin.
                got = SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(left * 1000.0)));
            }
        }
        if (!got) {
            if (seconds >= 0 && Now() >= end) return;
            continue;
        }
        bool wake = Handle(e);
        while (SDL_PollEvent(&e)) wake = Handle(e) || wake;
        if (_closing) return;
        if (wake && stopOnInput) return;
    }
}

void GameWindow::Draw() {
    // The scene may have asked for a resolution since the last frame.
    ApplyRenderSize();
    // SDL's software renderer draws straight into the window's surface, which keeps its pixels
    // from frame to frame: frames are drawn again only where they changed. Not when they go
    // through a target of another size first.
    _sdl->SetSurface(_drawsIntoWindowSurface && !_target ? SDL_GetWindowSurface(_window) : nullptr);
    if (_target) SDL_SetRenderTarget(_renderer, _target);
    RenderSystem::Render(*_sdl);
    if (_target) {
        SDL_SetRenderTarget(_renderer, nullptr);
        SDL_RenderSetClipRect(_renderer, nullptr);
        SDL_RenderCopy(_renderer, _target, nullptr, nullptr);
    }
    if (!_screenshotPath.empty()) {
        // Read back before presenting: afterwards the back buffer's contents are undefined.
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(_renderer, &w, &h);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (s &&
            SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
            ImageLibrary::SavePNG(s, _screenshotPath.c_str()) == 0)
            PlatformLog::Write(LogLevel::Info, "Window: screenshot " + _screenshotPath);
        else
            PlatformLog::Write(LogLevel::Error,
                               "Window: screenshot " + _screenshotPath + " failed: " + SDL_GetError());
        if (s) SDL_FreeSurface(s);
        _screenshotPath.clear();
    }
    SDL_RenderPresent(_renderer);
    if (_framesDrawn == 0) {
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - ProcessStart())
                .count();
        PlatformLog::Write(LogLevel::Info, "Window: first frame drawn " +
                                               std::to_string(static_cast<int>(ms)) + " ms after start");
    }
    _drawnVersion = World::visualVersion();
    // A text drawn stretched while its size changed is drawn at its size in a frame to come.
    if (_sdl->TakeDrawAgainSoon()) {
        World::MarkVisualChange();
        World::RequestFrame();
    }
    _needsRedraw = false;
    ++_framesDrawn;
}

void GameWindow::RequestRaise() {
    g_raiseRequested = true;
    MainLoop::Wake();
}

void GameWindow::RememberPlacement() {
    if (!_window || !_opened) return;
    const Uint32 flags = SDL_GetWindowFlags(_window);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED |
                 SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))
        return;
    SDL_GetWindowPosition(_window, &_placeX, &_placeY);
    SDL_GetWindowSize(_window, &_placeW, &_placeH);
    // On X11 the position SDL reports is the inside's corner moved once more by the window
    // manager's frame, while SDL places the window by the inside's corner: without taking
    // the frame off, every start would open a title bar lower.
    const char* driver = SDL_GetCurrentVideoDriver();
    int top = 0, left = 0;
    if (driver && std::string(driver) == "x11" &&
        SDL_GetWindowBordersSize(_window, &top, &left, nullptr, nullptr) == 0) {
        _placeX -= left;
        _placeY -= top;
    }
}

void GameWindow::SetIcon() {
    std::string dir =
        _options.packagedDataPath.empty() ? Application::packagedDataPath() : _options.packagedDataPath;
    const std::string path = (std::filesystem::path(dir) / kWindowIconPath).string();
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    SDL_Surface* icon = rw ? ImageLibrary::LoadSizedSVGRW(rw, 128, 128) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!icon) {
        PlatformLog::Write(LogLevel::Warning, "Window: no icon at " + path + " (" +
                                                  (rw ? ImageLibrary::Error() : SDL_GetError()) + ")");
        return;
    }
    SDL_SetWindowIcon(_window, icon);
    SDL_FreeSurface(icon);
}

void GameWindow::Open() {
    if (_opened) return;
    SetIcon();
    // A size asked for on the command line wins; otherwise the last place, when it still
    // lies on a display now attached.
    std::optional<WindowSettings::Placement> place;
    if (_options.width <= 0 || _options.height <= 0) {
        if (auto p = WindowSettings::placement()) {
            bool onScreen = false;
            const int displays = SDL_GetNumVideoDisplays();
            for (int i = 0; i < displays && !onScreen; ++i) {
                SDL_Rect b{};
                SDL_Rect r{p->x, p->y, p->width, p->height};
                SDL_Rect overlap{};
                onScreen = SDL_GetDisplayBounds(i, &b) == 0 && SDL_IntersectRect(&b, &r, &overlap) &&
                           overlap.w >= 64 && overlap.h >= 64;
            }
            SDL_SetWindowSize(_window, p->width, p->height);
            if (onScreen)
                place = p;
            else
                SDL_SetWindowPosition(_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
            PlatformLog::Write(LogLevel::Info,
                               "Window: opened as last time, " + std::to_string(p->width) + " x " +
                                   std::to_string(p->height) +
                                   (onScreen ? "" : " (centred: the old place is off screen)"));
        }
    }
    SDL_ShowWindow(_window);
    // Placed once shown: only then are the window manager's borders known, which the position
    // (of the inside of the window) has to allow for.
    if (place) SDL_SetWindowPosition(_window, place->x, place->y);
    _opened = true;
    RememberPlacement();
    UpdateOutputSize();
}

void GameWindow::ApplySettings() {
    const uint64_t version = WindowSettings::version();
    if (version == _settingsVersion) return;
    _settingsVersion = version;
    const std::string& title = WindowSettings::title();
    SDL_SetWindowTitle(_window, title.empty() ? _options.title.c_str() : title.c_str());
    const bool full = WindowSettings::fullScreen();
    if (full != _fullScreen) {
        // The windowed place stays as it was before: it is not taken while in full screen.
        if (SDL_SetWindowFullscreen(_window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
            _fullScreen = full;
            PlatformLog::Write(LogLevel::Info, full ? "Window: full screen" : "Window: back in a window");
        } else {
            PlatformLog::Write(LogLevel::Warning,
                               std::string("Window: full screen not changed: ") + SDL_GetError());
        }
        _needsRedraw = true;
    }
}

int GameWindow::Run() {
    if (!ok()) return 1;
    // The host may have reset the world since the window opened: hook the UI in again.
    UiFrame::Install();
    Open();
    double last = Now();
    double nextFrameAt = last;
    _lastInputAt = last;
    while (!_closing) {
        ApplySettings();
        if (g_raiseRequested.exchange(false)) {
            if (_minimised) SDL_RestoreWindow(_window);
            SDL_RaiseWindow(_window);
            PlatformLog::Write(LogLevel::Info, "Window: brought to the front for a second start");
        }
        // Low power: once nothing has been pressed for a moment, a few frames a second at most.
        const bool lowPowerIdle =
            WindowSettings::lowPower() && Now() - _lastInputAt >= WindowSettings::IDLE_AFTER_SECONDS;
        double frame = lowPowerIdle ? 1.0 / WindowSettings::LOW_POWER_IDLE_FPS
                                    : 1.0 / std::max(1, Time::targetFrameRate());
        bool wantsDraw = !_minimised && (_needsRedraw || World::visualVersion() != _drawnVersion);
        // A wake from another thread before the waker was set, or while stepping, counts too.
        bool busy = World::WantsNextFrame() || wantsDraw || MainLoop::TakeWake();
        double now = Now();
        if (busy) {
            // Animating: keep the frame rate; input waits for the next frame (in low power it
            // ends the wait, so a press is answered at once and at the full rate).
            Pump(std::max(0.0, nextFrameAt - now), lowPowerIdle);
        } else if (_sdl && _sdl->ReadAheadHidden()) {
            // Idle with pictures drawn hidden and not read yet (the garden under the title):
            // one is read now, so the frame that first shows them does not stall. Input that
            // came meanwhile is taken, and the world steps once there is something to do.
            Pump(0.0, true);
            if (_closing) break;
            continue;
        } else {
            // Idle: sleep until the next task is due or input arrives.
            std::optional<double> due = Scheduler::SecondsUntilNextDeadline();
            Pump(due ? std::max(*due, nextFrameAt - now) : -1.0, true);
        }
        if (_closing) break;
        now = Now();
        World::Step(now - last);
        ++_framesStepped;
        last = now;
        nextFrameAt = now + frame;
        if (!_minimised && (_needsRedraw || World::visualVersion() != _drawnVersion)) Draw();
        if (Application::quitRequested()) _closing = Application::OnCloseRequested();
    }
    RememberPlacement();
    if (_placeW > 0 && _placeH > 0) WindowSettings::SetPlacement({_placeX, _placeY, _placeW, _placeH});
    Application::OnQuit();
    PlatformLog::Write(LogLevel::Info, "Window: closed after " + std::to_string(_framesStepped) +
                                           " frames, " + std::to_string(_framesDrawn) + " drawn");
    return 0;
}

}  // namespace Velqua::Engine::Backend
