// Pictures copied onto the surface of SDL's software renderer by loops of our own that leave
// the pixels SDL's blitter leaves, bit for bit. SDL blends a picture of four bytes a pixel one
// pixel at a time through code for any format (about 7 ns a pixel here, most of a busy frame);
// these loops take four pixels at a time.
//
// They cover what the game draws: pictures in RGBA byte order (ABGR8888, the atlas pages) and
// in the frame's own order (ARGB8888: opaque pages, text), onto an ARGB8888 surface (the
// headless display) or an RGB888 one (a window's), blended or replacing, with any colour and
// alpha mod. Anything else is left to SDL. A stretched picture is stretched by SDL's own
// linear stretch into a kept scratch raster first, as SDL stretches it into a fresh one.
//
// The pixels of a texture are read through SDL_LockTexture, so only streaming textures can be
// drawn here: CreateTexture makes textures streaming on the software renderer (where a
// streaming texture is the same surface as a static one) and static elsewhere.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Velqua::Engine::Backend {

class SoftwareBlit {
public:
    // Whether the renderer is SDL's software one, whose textures are surfaces.
    static bool IsSoftware(SDL_Renderer* renderer);
    // Whether pixels of srcFormat go onto a dstFormat surface with this mode here (any colour
    // and alpha mod).
    static bool Handles(Uint32 srcFormat, Uint32 dstFormat, SDL_BlendMode mode);
    // w x h pixels of src blitted onto dst as SDL_BlitSurface blits them (no clipping here).
    // Only for what Handles takes.
    static void Rows(const Uint8* src, int srcPitch, Uint32 srcFormat, Uint8* dst, int dstPitch,
                     Uint32 dstFormat, int w, int h, SDL_BlendMode mode, SDL_Color mod);

    // A texture whose pixels can be read here when the renderer is SDL's software one.
    static SDL_Texture* CreateTexture(SDL_Renderer* renderer, Uint32 format, int w, int h);
    // The same from a surface's pixels (SDL_CreateTextureFromSurface for what is not one of
    // the formats drawn here), with its blend mode set to blend.
    static SDL_Texture* CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface);
    // to (a streaming texture of from's format) gets the part src of from stretched over all
    // of it, the linear stretch SDL_RenderCopy makes onto a target; false when either cannot be
    // read here.
    static bool StretchInto(SDL_Texture* from, const SDL_Rect& src, SDL_Texture* to);
    // The part src of a w x h picture stretched over outW x outH pixels at out, as SDL's
    // linear stretch stretches it.
    static bool Stretch(const Uint8* pixels, int pitch, int w, int h, Uint32 format, const SDL_Rect& src,
                        Uint32* out, int outW, int outH, int outPitch);

    SoftwareBlit() = default;
    SoftwareBlit(const SoftwareBlit&) = delete;
    SoftwareBlit& operator=(const SoftwareBlit&) = delete;
    // The renderer and the surface it draws into (null: nothing is drawn here).
    void SetOutput(SDL_Renderer* renderer, SDL_Surface* surface);
    // Draws the part src of the texture over dst with the clip rectangle clip (inside the
    // output), the mod and the mode, leaving the pixels SDL_RenderCopy leaves; false: nothing
    // was drawn and SDL is to draw it. What SDL has queued lands first.
    bool Copy(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst, const SDL_Rect& clip,
              SDL_Color mod, SDL_BlendMode mode);
    // Lets go of the scratch raster.
    void Release();
    // Drawings Copy has drawn so far.
    uint64_t drawn() const { return _drawn; }

private:
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _output = nullptr;
    // A stretched picture before it is blended (kept between drawings: a fresh one's pages
    // would be touched anew each time).
    std::unique_ptr<Uint32[]> _scratch;
    size_t _scratchSize = 0;
    Uint32* Scratch(size_t pixels);
    uint64_t _drawn = 0;
};

}  // namespace Velqua::Engine::Backend
