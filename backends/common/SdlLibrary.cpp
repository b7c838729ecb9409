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

const char* WhyUnavailable() {
    return LoadError().c_str();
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
    bool sdlOk = false, ttfOk = false;
    {
        RuntimeLibrary sdl(VELQUA_SDL_LIBRARY, "the drawing library");
#define VELQUA_SDL_RESOLVE(name) decltype(&::SDL_##name) name##Found = nullptr;
        VELQUA_SDL_FUNCTIONS(VELQUA_SDL_RESOLVE)
#undef VELQUA_SDL_RESOLVE
#define VELQUA_SDL_RESOLVE(name) sdl.Resolve("SDL_" #name, name##Found);
        VELQUA_SDL_FUNCTIONS(VELQUA_SDL_RESOLVE)
#undef VELQUA_SDL_RESOLVE
        sdlOk = sdl.ok();
        if (!sdlOk) why = sdl.error();
#define VELQUA_SDL_SET(name) Sdl::name = sdlOk ? name##Found : UnavailableOf(Sdl::name);
        VELQUA_SDL_FUNCTIONS(VELQUA_SDL_SET)
#undef VELQUA_SDL_SET
    }
    {
        RuntimeLibrary ttf(VELQUA_SDL_TTF_LIBRARY, "the text library");
#define VELQUA_TTF_RESOLVE(name) decltype(&::TTF_##name) name##Found = nullptr;
        VELQUA_TTF_FUNCTIONS(VELQUA_TTF_RESOLVE)
#undef VELQUA_TTF_RESOLVE
        if (sdlOk) {
#define VELQUA_TTF_RESOLVE(name) ttf.Resolve("TTF_" #name, name##Found);
            VELQUA_TTF_FUNCTIONS(VELQUA_TTF_RESOLVE)
#undef VELQUA_TTF_RESOLVE
        }
        ttfOk = sdlOk && ttf.ok();
        if (sdlOk && !ttfOk) why = ttf.error();
#define VELQUA_TTF_SET(name) Ttf::name = ttfOk ? name##Found : UnavailableOf(Ttf::name);
        VELQUA_TTF_FUNCTIONS(VELQUA_TTF_SET)
#undef VELQUA_TTF_SET
    }
    if (!why.empty()) {
        LoadError() = why;
        PlatformLog::Write(LogLevel::Error, "Drawing: " + why + "; nothing is drawn");
        // SDL's own error text, when SDL itself is there, says what its last call failed for.
        if (!sdlOk) Sdl::GetError = &WhyUnavailable;
    }
    return sdlOk && ttfOk;
}

}  // namespace

bool Sdl::Open() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = OpenBoth(); });
    return ok;
}

}  // namespace Velqua::Engine::Backend
