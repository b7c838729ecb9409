// SDL_image, opened when it is first needed: a run that never rasterizes a picture, decodes
// a bitmap or writes a PNG file (the headless driver's dumps, a start that finds every
// picture in the atlas) does not load it, nor the image libraries it brings with it. The
// calls are SDL_image's; when the library cannot be opened each one fails (null, -1) and
// Error says why.
#pragma once

#include <SDL2/SDL.h>

namespace Velqua::Engine::Backend::ImageLibrary {

SDL_Surface* Load(const char* file);
SDL_Surface* LoadRW(SDL_RWops* src, int freesrc);
SDL_Surface* LoadSVGRW(SDL_RWops* src);
SDL_Surface* LoadSizedSVGRW(SDL_RWops* src, int width, int height);
int SavePNG(SDL_Surface* surface, const char* file);
// The last error of SDL_image, or why it could not be opened.
const char* Error();

}  // namespace Velqua::Engine::Backend::ImageLibrary
