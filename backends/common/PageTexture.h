// Atlas pages from their files, whichever kind the index names: the content build's page
// files (engine/render/AtlasPageFile.h), or 8-bit RGBA PNG files (PngTexture.h). Pixels
// land in the frame's ARGB8888 when inFrameFormat, else in ABGR8888, as the PNG readers make
// them; with part, only that rectangle of the page.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>

namespace Velqua::Engine::Backend {

// The page's size, when it is of a kind the readers below take (else false).
bool ReadablePageSize(const std::string& file, int* w, int* h);
// The page's size as its header declares it, whatever kind of PNG it is.
bool DeclaredPageSize(const std::string& file, int* w, int* h);
// As DecodeRgbaPng: may run on any thread, one file per call.
bool DecodePage(const std::string& file, bool inFrameFormat, uint8_t* pixels, int pitch, int w, int h,
                std::string* why, const SDL_Rect* part = nullptr);
// As LoadRgbaPngTexture: a static texture of the page (or its part); null with the reason.
SDL_Texture* LoadPageTexture(SDL_Renderer* renderer, const std::string& file, bool inFrameFormat,
                             std::string* why, const SDL_Rect* part = nullptr);

}  // namespace Velqua::Engine::Backend
