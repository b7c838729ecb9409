// Atlas pages kept as PNG files straight into textures: an 8-bit RGBA PNG file is decoded
// row by row into the pixels of a new texture, so no decoded copy of the page is held beside
// the texture while it is made (a background page is 10 MiB of pixels).
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>

namespace Velqua::Engine::Backend {

// A static texture of the file's pixels: in the frame's ARGB8888 when inFrameFormat, else in
// ABGR8888 (the bytes of the file, as SDL_image gives them). Null with the reason in *why
// when the file cannot be read, is damaged or is another kind of PNG (palette, grey, 16-bit,
// interlaced): the caller then takes the slower way. With part, the texture is of that
// rectangle of the picture only (null when it does not lie inside it); rows below it are not
// decoded.
SDL_Texture* LoadRgbaPngTexture(SDL_Renderer* renderer, const std::string& file, bool inFrameFormat,
                                std::string* why, const SDL_Rect* part = nullptr);

// The width and height a PNG file declares, read from its header; false when it is not one.
bool PngSize(const std::string& file, int* w, int* h);
// The same, true only when the header declares the kind LoadRgbaPngTexture reads (8-bit RGBA,
// not interlaced).
bool RgbaPngSize(const std::string& file, int* w, int* h);

// Decodes a whole 8-bit RGBA PNG file of w x h pixels into rows of pitch bytes at pixels, in
// the bytes of ARGB8888 when inFrameFormat, else of ABGR8888 (as LoadRgbaPngTexture makes
// them). Touches no SDL state, so it may run on any thread, one file per call. False with the
// reason in *why when the file cannot be read, is damaged, of another kind or another size.
// With part, only that rectangle of the picture is decoded, into rows of part->w pixels (false
// when it does not lie inside it); rows below it are not read.
bool DecodeRgbaPng(const std::string& file, bool inFrameFormat, uint8_t* pixels, int pitch, int w, int h,
                   std::string* why, const SDL_Rect* part = nullptr);

}  // namespace Velqua::Engine::Backend
