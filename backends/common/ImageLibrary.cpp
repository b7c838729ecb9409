#include "backends/common/ImageLibrary.h"

#include <SDL2/SDL_image.h>
#include <dlfcn.h>

#include <string>

#include "engine/core/Log.h"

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

template <class F>
bool Resolve(void* lib, const char* name, F& fn, std::string& error) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    if (!fn && error.empty()) error = std::string("the picture library has no ") + name;
    return fn != nullptr;
}

const Api& Library() {
    static const Api api = [] {
        Api a;
        void* lib = dlopen(VELQUA_SDL_IMAGE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            a.error = std::string("the picture library ") + VELQUA_SDL_IMAGE_LIBRARY +
                      " could not be loaded: " + (why ? why : "unknown error");
            PlatformLog::Write(LogLevel::Error, "Pictures: " + a.error);
            return a;
        }
        bool ok = Resolve(lib, "IMG_Init", a.init, a.error);
        ok = Resolve(lib, "IMG_Load", a.load, a.error) && ok;
        ok = Resolve(lib, "IMG_Load_RW", a.loadRW, a.error) && ok;
        ok = Resolve(lib, "IMG_LoadSVG_RW", a.loadSVG, a.error) && ok;
        ok = Resolve(lib, "IMG_LoadSizedSVG_RW", a.loadSizedSVG, a.error) && ok;
        ok = Resolve(lib, "IMG_SavePNG", a.savePNG, a.error) && ok;
        if (!ok) {
            PlatformLog::Write(LogLevel::Error, "Pictures: " + a.error);
            return a;
        }
        // The library stays loaded for the rest of the process.
        a.init(IMG_INIT_PNG);
        a.ok = true;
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
    if (src && freesrc) SDL_RWclose(src);
    return nullptr;
}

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
    return a.ok ? SDL_GetError() : a.error.c_str();
}

}  // namespace Velqua::Engine::Backend::ImageLibrary
