// The engine's renderer on an SDL_Renderer, shared by the window and the headless
// backend. It fits the 1080 x 1920 design to its output: an output narrower than the
// design shows the full design width and more of the plane above and below; a wider one
// shows the design height with black bars at the sides, because the UI is laid out one
// design wide and parks views beside it. It measures text for layout with the same fonts it
// draws with. Pictures come from the packaged data's Art/ folder, fonts from its Fonts/
// folder and the installed fonts.
//
// A frame is recorded first and drawn at its end: what the last opaque picture over the
// whole view hides is not drawn at all. Unrotated rectangles of a picture are copied
// (SDL_RenderCopy); the rest goes through triangles. On SDL's software renderer a picture
// drawn at another size than its raster comes from a kept stretched copy (ScaledCopies), and
// copies onto a known surface are blended by loops of our own (SoftwareBlit) to the pixels
// SDL's blitter leaves. A text whose size changes from frame to frame (a popup scaling in) is
// drawn stretched from a raster near its size, and rasterized at its size once that holds.
// Atlas pages a frame first needs are read on worker threads while it is recorded, and
// are complete before it is drawn.
//
// Drawing into a surface that keeps its pixels (the headless display's, a software window's),
// on SDL's software renderer, a frame is compared with the last one and drawn again only in the
// rectangles where its drawings differ: drawings that are new, gone, changed or out of their
// order. Every drawing there is drawn again from the bottom, so the pixels are those a whole
// redraw gives. A drawing SDL would draw otherwise in part (a picture it stretches from the
// part the clip rectangle leaves) makes its whole area part of the rectangles.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backends/common/FontLibrary.h"
#include "backends/common/ImageCache.h"
#include "backends/common/SdlRendererScaledCopies.h"
#include "backends/common/SoftwareBlit.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Screen.h"

namespace Velqua::Engine::Backend {

class SdlRenderer final : public Renderer, public TextMeasurer {
public:
    // packagedDataPath empty: follow Application::packagedDataPath() as it is when pictures
    // and fonts are first needed (the host may set it after the renderer exists).
    // renderer may be null: then text and pictures can be measured, and nothing is drawn
    // until AttachRenderer gives it one.
    SdlRenderer(SDL_Renderer* renderer, const std::string& packagedDataPath);
    ~SdlRenderer() override;

    // The output's size in pixels; the design is fitted into it and the screen's visible
    // rectangle is set to what the output shows.
    void SetOutputSize(int width, int height);
    int outputWidth() const { return _outputW; }
    int outputHeight() const { return _outputH; }
    // Output pixels per design pixel.
    float scale() const { return _scale; }
    // Where the picture goes in the output (all of it, but for the bars of a wide one).
    SDL_Rect viewport() const { return _viewport; }
    // The part of the design plane the viewport shows, in design pixels.
    Screen::VisibleRect visible() const { return _visible; }
    Vector2 DesignToOutput(Vector2 p) const {
        return {_viewport.x + (p.x - _visible.x) * _scale, _viewport.y + (p.y - _visible.y) * _scale};
    }
    Vector2 OutputToDesign(Vector2 p) const {
        return {(p.x - _viewport.x) / _scale + _visible.x, (p.y - _viewport.y) / _scale + _visible.y};
    }
    // A point of a window of windowW x windowH (its own units: points on a high-density
    // display) whose whole area shows this output stretched, in design pixels.
    Vector2 WindowToDesign(Vector2 p, int windowW, int windowH) const {
        float sx = windowW > 0 ? static_cast<float>(_outputW) / windowW : 1.0f;
        float sy = windowH > 0 ? static_cast<float>(_outputH) / windowH : 1.0f;
        return OutputToDesign({p.x * sx, p.y * sy});
    }

    // Makes this the engine's text measurer and picture-size source (until destroyed).
    void InstallAsActive();
    // The renderer to draw with from now on, when it had none. surface: the pixels a
    // software renderer draws into, when known; rectangles of one colour blended over the
    // frame (a popup's dim) are then blended there directly, as SDL would blend them.
    void AttachRenderer(SDL_Renderer* renderer, SDL_Surface* surface = nullptr);
    // What the last frame drew (for tests and the frame timings).
    struct FrameStats {
        int recorded = 0;   // drawings in the frame
        int hidden = 0;     // under an opaque picture over the whole view
        int drawn = 0;      // drawings drawn (once for each rectangle they were drawn in)
        bool whole = true;  // the whole output was drawn; else only where the frame changed:
        int rects = 0;      // in this many rectangles
        long pixels = 0;    // of this many pixels in all
        int fromLayer = 0;  // the first drawings, not drawn: their pixels came from the kept layer
        int own = 0;        // drawings blended by our own loops (SoftwareBlit), not by SDL
    };
    const FrameStats& lastFrame() const { return _stats; }
    // Bytes held for the kept layer (in use or waiting for the next popup).
    size_t layerBytes() const;
    // Whether frames are drawn again only where they changed, when the output allows it (a
    // surface given to AttachRenderer, SDL's software renderer, pictures held between frames).
    // On by default; off, every frame is drawn whole.
    void SetRedrawChangesOnly(bool on);
    bool redrawsChangesOnly() const;
    // Whether pictures are blended onto a known surface of SDL's software renderer by our own
    // loops (SoftwareBlit: the pixels SDL leaves, faster) where they can be; on by default.
    void SetOwnBlits(bool on);
    // The next frame is drawn whole (the pixels were changed from outside).
    void RedrawWholeNext() { _lastDrawnValid = false; }
    // The surface the renderer now draws into, when it is known to be that one (null: not
    // known). A window's surface is made anew when the window is resized: a new one, or one
    // of another size, has the next frame drawn whole.
    void SetSurface(SDL_Surface* surface);

    void BeginFrame(Color clear) override;
    void EndFrame() override;
    void DrawTriangles(const Sprite& sprite, Vector2 spriteScreenSize, std::span<const Vertex> vertices,
                       std::span<const int> indices) override;
    void DrawText(const TextRun& run) override;
    // Hidden drawing records nothing: pictures only take their sizes in the cache (no pixels
    // are read), and text is skipped.
    void BeginHidden() override { _hidden = true; }
    void EndHidden() override { _hidden = false; }
    bool TakeRecordAgain() override { return std::exchange(_recordAgain, false); }
    // Whether a text was drawn from a raster of another size in the frames drawn since the
    // last call (its size was changing): the next frame is then to be drawn, so the text is
    // rasterized at its size once that holds.
    bool TakeDrawAgainSoon() { return std::exchange(_drawAgainSoon, false); }
    // Between frames, with nothing else to do: reads one picture drawn hidden so far and not
    // read yet; false when there is none.
    bool ReadAheadHidden() { return _images.ReadOneReserved(); }

    float MeasureWidth(const Font& font, int size, std::string_view utf8) override;
    bool GuessAdvances(const Font& font, int size, std::u32string_view text,
                       std::vector<float>& out) override;
    FontMetrics Metrics(const Font& font, int size) override;

    ImageCache& images() { return _images; }
    // Lets go of the pictures' and texts' textures between frames (made again when drawn).
    void ReleaseCachedPixels();
    // With true, a picture's texture (an atlas page or its own raster) is let go of as soon as
    // the frame has drawn it for the last time, instead of at ReleaseCachedPixels: a display
    // that releases its pictures after every frame then never holds all of a frame's pages at
    // once. Nor does it keep stretched copies, made for drawing the same pictures frame after
    // frame (SDL stretches each picture as it is drawn, to the same pixels). Off by default.
    void SetReleasePicturesAfterLastDraw(bool release);
    FontLibrary& fonts() { return _fonts; }
    SDL_Renderer* sdl() const { return _renderer; }
    uint64_t textRasterizations() const { return _textRasterizations; }
    // The kept stretched copies (null when the renderer is not SDL's software one).
    const ScaledCopies* scaledCopies() const { return _copies.get(); }

private:
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastUse = 0;
    };
    // One drawing of the frame.
    struct Command {
        enum class Kind : uint8_t { Fill, Copy, Geometry };
        Kind kind = Kind::Geometry;
        SDL_Texture* texture = nullptr;
        SDL_Color color{};
        SDL_FRect dst{};                   // Fill, Copy
        SDL_Rect src{};                    // Copy: the part of the texture (w 0: all of it)
        std::vector<SDL_Vertex> vertices;  // Geometry
        std::vector<int> indices;
        SDL_Rect bounds{};  // output pixels it may change (inside clip)
        SDL_Rect clip{};
        bool opaqueCover = false;    // hides everything under it in the view
        bool opaqueTexture = false;  // every pixel of its picture is opaque
        bool opaque = false;         // Copy: an opaque picture drawn in white (it replaces what is under it)
        bool rectangle = false;      // Geometry: one rectangle of one colour on whole pixels, at dst
        uintptr_t tag = 0;           // the texture's own number (ScaledCopies::TagOf), when drawn
    };
    // A copy's part of its texture (all of it when not given), and where SDL puts it.
    static SDL_Rect CopySource(const Command& c);
    static SDL_Rect CopyPlace(const Command& c);
    // The pixels a drawing may change, and whether drawing only part of them gives the pixels
    // the whole drawing has there.
    SDL_Rect Touched(const Command& c) const;
    bool DrawsAnyPart(const Command& c) const;
    // Where the visible drawings of this frame differ from the last frame's; false: the frame
    // is drawn whole.
    bool ChangedAreas(const std::vector<const Command*>& drawings, std::vector<SDL_Rect>& areas) const;
    static bool SameDrawing(const Command& a, const Command& b);
    // How many of the frame's first drawings are the last frame's first drawings.
    size_t SameBeginning(const std::vector<const Command*>& drawings) const;
    // Whether the surface is one a layer can be kept for (a layer of another size goes).
    bool LayerFits();
    // The layer no longer holds anything; its memory stays for the next one.
    void DropLayer();
    void FreeLayer();
    // Keeps the surface's pixels as the layer under the frame's first drawings.
    bool KeepLayer(size_t drawings);
    static void CopyPixels(SDL_Surface* from, SDL_Surface* to, const SDL_Rect& area);
    // area: the part of the texture that is the picture (w 0: all of it); uvs are the picture's.
    void Submit(SDL_Texture* texture, SDL_Rect area, bool opaque, std::span<const Vertex> vertices,
                std::span<const int> indices, const Color* overrideColor);
    void Record(Command c);
    size_t CopiesBudget() const;
    // Draws a drawing with the clip rectangle clip (its own, or its own and within's overlap
    // when only within is drawn again); false when what it drew inside within may differ from
    // what the whole drawing has there.
    bool Replay(const Command& c, const SDL_Rect& clip, const SDL_Rect* within);
    // Blends a rectangle of one colour into the surface as SDL's software renderer blends a
    // filled rectangle, inside clip; false when the surface is not one this can do.
    bool BlendRectangle(const Command& c, const SDL_Rect& clip);
    SDL_Renderer* _renderer;
    SDL_Surface* _surface = nullptr;
    int _surfaceW = 0, _surfaceH = 0;
    ImageCache _images;
    std::unique_ptr<ScaledCopies> _copies;
    SoftwareBlit _blit;
    bool _ownBlits = true;
    // What _blit draws onto now (nothing when off or the surface is not known).
    void UpdateBlitOutput();
    std::vector<Command> _frameCommands;
    // The drawings the surface shows, as the last frame drew them.
    std::vector<Command> _lastDrawn;
    bool _lastDrawnValid = false;
    // The surface's pixels after the first _layerDrawings of the drawings in _lastDrawn.
    // Its memory is made in a quiet frame, before a popup needs it: its first touch of the
    // pages would cost a popup's first frame about a millisecond at 540 x 960.
    SDL_Surface* _layer = nullptr;
    size_t _layerDrawings = 0;
    bool _redrawChangesOnly = true;
    FrameStats _stats;
    FontLibrary _fonts;
    std::unordered_map<std::string, CachedText> _texts;
    // The sizes a text (by font and text) was drawn at in the last frame and in this one.
    struct TextSizes {
        uint64_t frame = 0;
        std::vector<int> last, now;
    };
    std::unordered_map<std::string, TextSizes> _textSizes;
    bool _drawAgainSoon = false;
    // Notes px as a size the text is drawn at in this frame; true when it was drawn in the
    // last frame, at other sizes only.
    bool SizeChanging(const std::string& text, int px);
    // Measured widths by font, size and text (forgotten all at once past the bound).
    static constexpr size_t kMaxKeptWidths = 4096;
    std::unordered_map<std::string, float> _widths;
    SDL_Rect _viewport{0, 0, 1080, 1920};
    int _outputW = 1080, _outputH = 1920;
    float _scale = 1;
    bool _hidden = false;  // between BeginHidden and EndHidden
    bool _recordAgain = false;
    Screen::VisibleRect _visible;
    uint64_t _frame = 0;
    uint64_t _textRasterizations = 0;
    bool _installed = false;
    bool _releaseAfterLastDraw = false;
};

}  // namespace Velqua::Engine::Backend
