// A surface of its own with SDL's software renderer drawing into it: the output of tests that
// hold our drawing to what SDL itself leaves there.
#pragma once

#include <SDL2/SDL.h>

namespace Velqua::Test {

struct SoftwareOutput {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SoftwareOutput(int w, int h, Uint32 format) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    }
    ~SoftwareOutput() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SoftwareOutput(const SoftwareOutput&) = delete;
    SoftwareOutput& operator=(const SoftwareOutput&) = delete;
};

}  // namespace Velqua::Test
