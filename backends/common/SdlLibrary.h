// SDL and SDL_ttf, opened when first called rather than when the program starts. The
// headless driver's runs that never draw a frame nor measure a text (a start and a dump)
// then load neither of them, nor the forty-odd display, sound and font libraries they bring;
// that loading was most of such a run's start.
//
// Each function has SDL's own type: Sdl::RenderCopy is SDL_RenderCopy, Ttf::OpenFont is
// TTF_OpenFont. The first call of any of them opens both libraries (on the main thread: the
// drawing code calls them there first). When one cannot be opened or lacks a function, the
// log says why once and its functions fail as SDL's do (null, -1, SDL_FALSE, nothing), with
// Sdl::GetError giving the reason.
//
// The window's executable links SDL itself; opening it again here finds that same library.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

// clang-format off
#define VELQUA_SDL_FUNCTIONS(X) \
    X(ConvertSurfaceFormat) X(CreateRGBSurfaceWithFormat) X(CreateRGBSurfaceWithFormatFrom) \
    X(CreateSoftwareRenderer) X(CreateTexture) X(CreateTextureFromSurface) X(DestroyRenderer) \
    X(DestroyTexture) X(FreeSurface) X(GetError) X(GetRGBA) X(GetRenderTarget) X(GetRendererInfo) \
    X(GetRendererOutputSize) X(GetTextureAlphaMod) X(GetTextureBlendMode) X(GetTextureColorMod) \
    X(GetTextureScaleMode) X(GetTextureUserData) X(HasColorKey) X(IntersectRect) X(LockSurface) \
    X(LockTexture) X(QueryTexture) X(RWFromConstMem) X(RWclose) X(RenderCopy) X(RenderCopyF) \
    X(RenderFillRectF) X(RenderFlush) X(RenderGeometry) X(RenderPresent) X(RenderSetClipRect) \
    X(SetHint) X(SetRenderDrawBlendMode) X(SetRenderDrawColor) X(SetRenderTarget) \
    X(SetSurfaceBlendMode) X(SetTextureAlphaMod) X(SetTextureBlendMode) X(SetTextureColorMod) \
    X(SetTextureUserData) X(SoftStretchLinear) X(UnionRect) X(UnlockSurface) X(UnlockTexture) \
    X(UpdateTexture) X(UpperBlit)

#define VELQUA_TTF_FUNCTIONS(X) \
    X(CloseFont) X(FontAscent) X(FontDescent) X(FontHeight) X(FontLineSkip) X(GlyphIsProvided32) \
    X(GlyphMetrics32) X(Init) X(OpenFont) X(OpenFontRW) X(Quit) X(RenderUTF8_Blended) \
    X(SetFontHinting) X(SetFontSize) X(SizeUTF8)
// clang-format on

namespace Velqua::Engine::Backend {

namespace Sdl {
#define VELQUA_SDL_DECLARE(name) extern decltype(&::SDL_##name) name;
VELQUA_SDL_FUNCTIONS(VELQUA_SDL_DECLARE)
#undef VELQUA_SDL_DECLARE

// Opens both libraries now if they are not yet; false when either cannot be used.
bool Open();
// Why one of them cannot be used; empty while both can.
const char* WhyUnavailable();
}  // namespace Sdl

namespace Ttf {
#define VELQUA_TTF_DECLARE(name) extern decltype(&::TTF_##name) name;
VELQUA_TTF_FUNCTIONS(VELQUA_TTF_DECLARE)
#undef VELQUA_TTF_DECLARE
}  // namespace Ttf

}  // namespace Velqua::Engine::Backend
