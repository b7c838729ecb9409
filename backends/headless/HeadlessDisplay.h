// Rendering without a display, for the headless driver's screenshots and for tests: the
// shared renderer on SDL's software renderer over a plain surface (no video start-up).
// A frame is drawn only when asked for (a screenshot, a pixel read) and only when the
// world changed visibly since the last one; otherwise the previous pixels stand. The pixels
// themselves are made with the first drawing: a run that never draws never holds them.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "backends/common/SdlRenderer.h"

namespace Velqua::Engine::Backend {

class HeadlessDisplay {
public:
    // Output size in pixels (the design is fitted to it, as in a window); pictures and fonts come
    // from the packaged data folder (when empty: Application::packagedDataPath() as it is
    // when they are first needed).
    explicit HeadlessDisplay(int width = 1080, int height = 1920, std::string packagedDataPath = {});
    ~HeadlessDisplay();
    HeadlessDisplay(const HeadlessDisplay&) = delete;
    HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

    bool ok() const { return _sdl != nullptr && !_failed; }
    // A new output size, as when a window is resized: the screen's listeners refit to it.
    void Resize(int width, int height);
    int width() const { return _width; }
    int height() const { return _height; }
    SdlRenderer& renderer() { return *_sdl; }

    // Makes this display the engine's text measurer and picture-size source, and hooks the
    // UI's input into the frame. With drawEveryFrame, each frame that changed is drawn too.
    void Install(bool drawEveryFrame = false);

    // With false, the pictures' and texts' pixels are let go of after each frame drawn (the
    // frame's own pixels stay) and small pictures are cut from their atlas pages: a display
    // that draws only now and then holds little between its frames, at the cost of reading
    // its pictures again for the next one. Its fonts then keep one face per file, sized
    // to each text.
    void SetHoldPicturesBetweenFrames(bool hold);

    // Draws the frame if anything changed since the last one; true when it drew.
    bool Render();
    // Forgets the last frame so the next Render draws.
    void Invalidate() { _drawnVersion = 0; }
    // Writes the current frame (drawn first if needed) to a PNG file; false, logged, on failure.
    bool SavePNG(const std::string& path);
    // A pixel of the current frame (drawn first if needed), output pixels; black outside.
    Color PixelAt(int x, int y);
    // The pixel at a design position.
    Color DesignPixelAt(float x, float y);
    uint64_t framesDrawn() const { return _framesDrawn; }
    // The pixels of the last frame drawn; null while nothing has been drawn.
    const SDL_Surface* surface() const { return _surface; }

private:
    void CreateOutput();
    // Sets the renderer's holding of pictures and fonts to _holdPictures.
    void ApplyHolding();
    void DestroyOutput();
    // The surface and the software renderer on it, made when first needed.
    bool EnsurePixels();

    int _width, _height;
    std::string _packagedDataPath;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SdlRenderer> _sdl;
    uint64_t _drawnVersion = 0;
    uint64_t _framesDrawn = 0;
    bool _failed = false;
    bool _holdPictures = true;
};

}  // namespace Velqua::Engine::Backend
