/*
 * Gives each listed fontconfig function a pointer that starts as a first-call stub tied to Open,
 * then is resolved from the library or set to an unavailable version. One list drives all three
 * steps, so they cannot drift apart.
 */
#include "engine/render/FontconfigLibrary.h"

#include "engine/platform/LazyFunctions.h"

namespace Velqua::Engine::Fc {

#define VELQUA_FC_DEFINE(name) \
    decltype(&::Fc##name) name = Lazy::FirstCall<&Fc::Open, &name>(decltype(&::Fc##name){});
VELQUA_FC_FUNCTIONS(VELQUA_FC_DEFINE)
#undef VELQUA_FC_DEFINE

namespace {

bool OpenLibrary() {
// For ConfigDestroy this looks up "FcConfigDestroy" and passes the pointer of the same name to
// Resolve.
#define VELQUA_FC_RESOLVE(name) lib.Resolve("Fc" #name, name);
#define VELQUA_FC_UNAVAILABLE(name) name = Lazy::UnavailableOf(name);
    return Lazy::Bind(
        VELQUA_FONTCONFIG_LIBRARY, "the font finder", "Fonts", "installed fonts are not used",
        [](RuntimeLibrary& lib) { VELQUA_FC_FUNCTIONS(VELQUA_FC_RESOLVE) },
        [] { VELQUA_FC_FUNCTIONS(VELQUA_FC_UNAVAILABLE) });
#undef VELQUA_FC_RESOLVE
#undef VELQUA_FC_UNAVAILABLE
}

}  // namespace

bool Open() {
    return Lazy::Once<&OpenLibrary>();
}

}  // namespace Velqua::Engine::Fc
