/*
 * Forwards picture loading and saving to SDL_image through function pointers looked up at run
 * time. Whichever call comes first fills one shared table, and later calls reuse it even when the
 * library could not be opened, so a failure is logged once and not tried again. While the table is
 * unusable, loads give null, saving gives -1 and Error returns the reason kept in the table.
 */
#include "backends/common/ImageLibrary.h"

#include <SDL2/SDL_image.h>

#include <string>

#include "backends/common/SdlLibrary.h"
#include "engine/core/Log.h"
#include "engine/platform/RuntimeLibrary.h"

namespace Velqua::Engine::Backend::ImageLibrary {

namespace {

struct Api {
    decltype(&IMG_Init) init = nullptr;
    decltype(&IMG_Load) load = nullptr;
    decltype(&IMG_Load_RW) loadRW = nullptr;
    decltype(&IMG_LoadSVG_RW) loadSVG = nullptr;
    decltype(&IMG_LoadSizedSVG_RW) loadSizedSVG = nullptr;
    decltype(&IMG_SavePNG) savePNG = nullptr;
    bool ok = false;
    std::string error;  // why it is not usable
};

const Api& Library() {
    static const Api api = [] {
        Api a;
        RuntimeLibrary lib(VELQUA_SDL_IMAGE_LIBRARY, "the picture library");
        lib.Resolve("IMG_Init", a.init);
        lib.Resolve("IMG_Load", a.load);
        lib.Resolve("IMG_Load_RW", a.loadRW);
        lib.Resolve("IMG_LoadSVG_RW", a.loadSVG);
        lib.Resolve("IMG_LoadSizedSVG_RW", a.loadSizedSVG);
        lib.Resolve("IMG_SavePNG", a.savePNG);
        a.error = lib.error();
        a.ok = lib.ok();
        if (!a.ok) {
            PlatformLog::Write(LogLevel::Error, "Pictures: " + a.error);
            return a;
        }
        // Reached only when ok is set; before that check the pointer may still be null.
        a.init(IMG_INIT_PNG);
        return a;
    }();
    return api;
}

}  // namespace

SDL_Surface* Load(const char* file) {
    const Api& a = Library();
    return a.ok ? a.load(file) : nullptr;
}

SDL_Surface* LoadRW(SDL_RWops* src, int freesrc) {
    const Api& a = Library();
    if (a.ok) return a.loadRW(src, freesrc);
    // With freesrc set the stream is ours to close even on failure, so the caller must not touch
    // it afterwards either way.
    if (src && freesrc) Sdl::RWclose(src);
    return nullptr;
}

// The stream stays the caller's to close, unlike LoadRW with freesrc.
SDL_Surface* LoadSVGRW(SDL_RWops* src) {
    const Api& a = Library();
    return a.ok ? a.loadSVG(src) : nullptr;
}

SDL_Surface* LoadSizedSVGRW(SDL_RWops* src, int width, int height) {
    const Api& a = Library();
    return a.ok ? a.loadSizedSVG(src, width, height) : nullptr;
}

int SavePNG(SDL_Surface* surface, const char* file) {
    const Api& a = Library();
    return a.ok ? a.savePNG(surface, file) : -1;
}

const char* Error() {
    const Api& a = Library();
    // SDL_image reports through SDL's own error text (IMG_GetError is SDL_GetError).
    return a.ok ? Sdl::GetError() : a.error.c_str();
}

}  // namespace Velqua::Engine::Backend::ImageLibrary
