#include "backends/common/SdlLibrary.h"

#include <mutex>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/LazyFunctions.h"
#include "engine/platform/RuntimeLibrary.h"

namespace Velqua::Engine::Backend {

namespace {

std::string& LoadError() {
    static std::string why;
    return why;
}

using Lazy::FirstCall;
using Lazy::UnavailableOf;

}  // namespace

namespace Sdl {
#define VELQUA_SDL_DEFINE(name) \
    decltype(&::SDL_##name) name = FirstCall<&Sdl::Open, &name>(decltype(&::SDL_##name){});
VELQUA_SDL_FUNCTIONS(VELQUA_SDL_DEFINE)
#undef VELQUA_SDL_DEFINE
}  // namespace Sdl

namespace Ttf {
#define VELQUA_TTF_DEFINE(name) \
    decltype(&::TTF_##name) name = FirstCall<&Sdl::Open, &name>(decltype(&::TTF_##name){});
VELQUA_TTF_FUNCTIONS(VELQUA_TTF_DEFINE)
#undef VELQUA_TTF_DEFINE
}  // namespace Ttf

namespace {

// Points every function at the library's, or, when the library or one of its functions is
// missing, every one of them at its failure: half a library is not drawn with.
bool OpenBoth() {
    std::string why;
    RuntimeLibrary sdl(VELQUA_SDL_LIBRARY, "the drawing library");
#define VELQUA_SDL_RESOLVE(name) sdl.Resolve("SDL_" #name, Sdl::name);
    VELQUA_SDL_FUNCTIONS(VELQUA_SDL_RESOLVE)
#undef VELQUA_SDL_RESOLVE
    const bool sdlOk = sdl.ok();
    if (!sdlOk) {
        why = sdl.error() + "; nothing is drawn";
#define VELQUA_SDL_UNAVAILABLE(name) Sdl::name = UnavailableOf(Sdl::name);
        VELQUA_SDL_FUNCTIONS(VELQUA_SDL_UNAVAILABLE)
#undef VELQUA_SDL_UNAVAILABLE
        Sdl::GetError = &Sdl::WhyUnavailable;
    }
    // SDL_ttf needs SDL: without it, it is not opened at all.
    bool ttfOk = false;
    if (sdlOk) {
        RuntimeLibrary ttf(VELQUA_SDL_TTF_LIBRARY, "the text library");
#define VELQUA_TTF_RESOLVE(name) ttf.Resolve("TTF_" #name, Ttf::name);
        VELQUA_TTF_FUNCTIONS(VELQUA_TTF_RESOLVE)
#undef VELQUA_TTF_RESOLVE
        ttfOk = ttf.ok();
        if (!ttfOk) why = ttf.error() + "; texts are not drawn";
    }
    if (!ttfOk) {
#define VELQUA_TTF_UNAVAILABLE(name) Ttf::name = UnavailableOf(Ttf::name);
        VELQUA_TTF_FUNCTIONS(VELQUA_TTF_UNAVAILABLE)
#undef VELQUA_TTF_UNAVAILABLE
    }
    if (!why.empty()) {
        LoadError() = why;
        PlatformLog::Write(LogLevel::Error, "Drawing: " + why);
    }
    return sdlOk && ttfOk;
}

}  // namespace

const char* Sdl::WhyUnavailable() {
    return LoadError().c_str();
}

bool Sdl::Open() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = OpenBoth(); });
    return ok;
}

}  // namespace Velqua::Engine::Backend
