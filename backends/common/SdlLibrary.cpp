/*
 * Holds the SDL and SDL_ttf function pointers, which start as first-call stubs and are later
 * pointed at real or failing functions. Both sets go through Sdl::Open, so a first call in either
 * namespace binds both. LoadError keeps the failure reason that WhyUnavailable hands out.
 */
#include "backends/common/SdlLibrary.h"

#include <string>

#include "engine/platform/LazyFunctions.h"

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

#define VELQUA_SDL_RESOLVE(name) lib.Resolve("SDL_" #name, Sdl::name);
#define VELQUA_SDL_UNAVAILABLE(name) Sdl::name = UnavailableOf(Sdl::name);
#define VELQUA_TTF_RESOLVE(name) lib.Resolve("TTF_" #name, Ttf::name);
#define VELQUA_TTF_UNAVAILABLE(name) Ttf::name = UnavailableOf(Ttf::name);

bool OpenBoth() {
    const bool sdlOk = Lazy::Bind(
        VELQUA_SDL_LIBRARY, "the drawing library", "Drawing", "nothing is drawn",
        [](RuntimeLibrary& lib) { VELQUA_SDL_FUNCTIONS(VELQUA_SDL_RESOLVE) },
        [] {
            // The list includes GetError, so its own replacement has to come after this line or be
            // overwritten.
            VELQUA_SDL_FUNCTIONS(VELQUA_SDL_UNAVAILABLE)
            Sdl::GetError = &Sdl::WhyUnavailable;
        },
        &LoadError());
    // SDL_ttf needs SDL: without it, it is not opened at all.
    auto unbindText = [] { VELQUA_TTF_FUNCTIONS(VELQUA_TTF_UNAVAILABLE) };
    // The text pointers are still rebound here; otherwise they would stay first-call stubs after
    // the opening is over.
    if (!sdlOk) {
        unbindText();
        return false;
    }
    // When only this second binding fails, Open answers false although the SDL pointers stay bound
    // to the real library.
    return Lazy::Bind(
        VELQUA_SDL_TTF_LIBRARY, "the text library", "Drawing", "texts are not drawn",
        [](RuntimeLibrary& lib) { VELQUA_TTF_FUNCTIONS(VELQUA_TTF_RESOLVE) }, unbindText, &LoadError());
}

#undef VELQUA_SDL_RESOLVE
#undef VELQUA_SDL_UNAVAILABLE
#undef VELQUA_TTF_RESOLVE
#undef VELQUA_TTF_UNAVAILABLE

}  // namespace

const char* Sdl::WhyUnavailable() {
    return LoadError().c_str();
}

bool Sdl::Open() {
    return Lazy::Once<&OpenBoth>();
}

}  // namespace Velqua::Engine::Backend
