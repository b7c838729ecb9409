/*
 * Draws the world into a plain memory surface and hands the pixels out as PNG files or single
 * colours. A display starts with only the shared renderer, enough for measuring; Render makes the
 * surface and SDL renderer through EnsurePixels before its first frame. SavePNG and PixelAt call
 * Render themselves, so they read the current frame, and a version number compared with the
 * world's spares drawing an unchanged one. Resizing throws all three objects away and starts over.
 */
#include "backends/headless/HeadlessDisplay.h"

#include "backends/common/ImageLibrary.h"
#include "backends/common/SdlLibrary.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiFrame.h"

namespace Velqua::Engine::Backend {

HeadlessDisplay::HeadlessDisplay(int width, int height, std::string packagedDataPath)
    : _width(std::max(1, width)),
      _height(std::max(1, height)),
      _packagedDataPath(std::move(packagedDataPath)) {
    CreateOutput();
    Screen::SetOutputSize(_width, _height);
}

HeadlessDisplay::~HeadlessDisplay() {
    DestroyOutput();
    // Nothing shows the plane any more: leave the screen as the design.
    Screen::Reset();
}

// Also clears an earlier failure, so a Resize to another size lets the next drawing try again.
void HeadlessDisplay::CreateOutput() {
    // Text and pictures can be measured at once; the pixels come with the first drawing.
    _sdl = std::make_unique<SdlRenderer>(nullptr, _packagedDataPath);
    _sdl->SetOutputSize(_width, _height);
    // A new renderer knows nothing of _holdPictures, so the choice is handed over again after each
    // Resize.
    ApplyHolding();
    _failed = false;
}

void HeadlessDisplay::ApplyHolding() {
    // Letting go of pictures between frames: small pictures are cut from their pages, each
    // texture goes after its last draw, one face per font file, fonts read from their files.
    _sdl->images().SetCutFromPages(!_holdPictures);
    _sdl->SetReleasePicturesAfterLastDraw(!_holdPictures);
    _sdl->fonts().SetSizesKept(_holdPictures ? FontLibrary::kDefaultSizesKept : 1);
    _sdl->fonts().SetMapFiles(_holdPictures);
}

// Users go before what they use: the shared renderer was given both pointers, and the SDL renderer
// draws into the surface.
void HeadlessDisplay::DestroyOutput() {
    _sdl.reset();
    if (_renderer) Sdl::DestroyRenderer(_renderer);
    if (_surface) Sdl::FreeSurface(_surface);
    _renderer = nullptr;
    _surface = nullptr;
}

bool HeadlessDisplay::EnsurePixels() {
    if (_renderer) return true;
    // A failure is remembered, so later drawings neither retry nor log it again.
    if (_failed || !_sdl) return false;
    // Scaled and rotated pictures are filtered, not jagged. Set with the first pixels: SDL is
    // loaded only once something is drawn.
    Sdl::SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    _surface = Sdl::CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (_surface) _renderer = Sdl::CreateSoftwareRenderer(_surface);
    if (!_renderer) {
        PlatformLog::Write(LogLevel::Error,
                           std::string("Headless display: no software renderer: ") + Sdl::GetError());
        // SavePNG and PixelAt take a null surface to mean that there are no pixels, so none is
        // left behind here.
        if (_surface) Sdl::FreeSurface(_surface);
        _surface = nullptr;
        _failed = true;
        return false;
    }
    _sdl->AttachRenderer(_renderer, _surface);
    return true;
}

void HeadlessDisplay::SetHoldPicturesBetweenFrames(bool hold) {
    _holdPictures = hold;
    if (_sdl) ApplyHolding();
}

void HeadlessDisplay::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == _width && height == _height) return;
    // Asked before DestroyOutput, while the old renderer's address can still be compared; its
    // replacement must be installed anew.
    bool wasActive = _sdl && &TextMeasurer::Active() == _sdl.get();
    DestroyOutput();
    _width = width;
    _height = height;
    CreateOutput();
    if (wasActive) _sdl->InstallAsActive();
    Invalidate();
    // Comes last, so whatever reacts to the new size finds the new renderer in place.
    Screen::SetOutputSize(_width, _height);
}

void HeadlessDisplay::Install(bool drawEveryFrame) {
    if (!ok()) return;
    _sdl->InstallAsActive();
    if (drawEveryFrame)
        UiFrame::Install([this] { Render(); });
    else
        UiFrame::Install();
}

bool HeadlessDisplay::Render() {
    if (!ok() || !EnsurePixels()) return false;
    // Taken before drawing: a change marked during or just after it leaves the versions different,
    // and the next Render draws again.
    uint64_t version = World::visualVersion();
    if (version == _drawnVersion) return false;
    RenderSystem::Render(*_sdl);
    Sdl::RenderPresent(_renderer);
    if (_sdl->TakeDrawAgainSoon()) {
        World::MarkVisualChange();
        World::RequestFrame();
    }
    if (!_holdPictures) _sdl->ReleaseCachedPixels();
    _drawnVersion = version;
    ++_framesDrawn;
    return true;
}

bool HeadlessDisplay::SavePNG(const std::string& path) {
    if (!ok()) {
        PlatformLog::Write(LogLevel::Error, "Screenshot " + path + " not written: no renderer");
        return false;
    }
    // The result is ignored because false can also mean that the last frame still stands; the
    // surface tells whether there are pixels.
    Render();
    if (!_surface) {
        PlatformLog::Write(LogLevel::Error, "Screenshot " + path + " not written: nothing could be drawn");
        return false;
    }
    if (ImageLibrary::SavePNG(_surface, path.c_str()) != 0) {
        PlatformLog::Write(LogLevel::Error, "Screenshot " + path + " not written: " + ImageLibrary::Error());
        return false;
    }
    return true;
}

Color HeadlessDisplay::PixelAt(int x, int y) {
    if (!ok() || x < 0 || y < 0 || x >= _width || y >= _height) return Color::Black();
    Render();
    if (!_surface) return Color::Black();
    // The pitch counts bytes, so the row is found in bytes before indexing by pixel: with a pitch
    // of 4320, pixel (3, 2) lies at 2 * 4320 + 3 * 4 = 8652.
    const auto* row =
        static_cast<const uint8_t*>(_surface->pixels) + static_cast<size_t>(y) * _surface->pitch;
    uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    Uint8 r, g, b, a;
    Sdl::GetRGBA(p, _surface->format, &r, &g, &b, &a);
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

Color HeadlessDisplay::DesignPixelAt(float x, float y) {
    if (!ok()) return Color::Black();
    Vector2 o = _sdl->DesignToOutput({x, y});
    // The cast drops the fraction, so 12.9 reads column 12, the pixel that contains the point.
    return PixelAt(static_cast<int>(o.x), static_cast<int>(o.y));
}

}  // namespace Velqua::Engine::Backend
