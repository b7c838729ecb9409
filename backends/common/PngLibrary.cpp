/*
 * Defines the libpng function pointers and binds them as one set: each starts as a Lazy::FirstCall
 * stub tied to Open, and OpenLibrary then points them at the library's functions or at failing
 * ones.
 */
#include "backends/common/PngLibrary.h"

#include "engine/platform/LazyFunctions.h"

namespace Velqua::Engine::Backend::Png {

#define VELQUA_PNG_DEFINE(name) \
    decltype(&::png_##name) name = Lazy::FirstCall<&Png::Open, &name>(decltype(&::png_##name){});
VELQUA_PNG_FUNCTIONS(VELQUA_PNG_DEFINE)
#undef VELQUA_PNG_DEFINE

namespace {

bool OpenLibrary() {
#define VELQUA_PNG_RESOLVE(name) lib.Resolve("png_" #name, name);
// Overwrites the FirstCall stub too, so later calls fail directly.
#define VELQUA_PNG_UNAVAILABLE(name) name = Lazy::UnavailableOf(name);
    return Lazy::Bind(
        VELQUA_PNG_LIBRARY, "the PNG library", "Pictures", "PNG atlas pages are not read",
        [](RuntimeLibrary& lib) { VELQUA_PNG_FUNCTIONS(VELQUA_PNG_RESOLVE) },
        [] { VELQUA_PNG_FUNCTIONS(VELQUA_PNG_UNAVAILABLE) });
#undef VELQUA_PNG_RESOLVE
#undef VELQUA_PNG_UNAVAILABLE
}

}  // namespace

bool Open() {
    return Lazy::Once<&OpenLibrary>();
}

}  // namespace Velqua::Engine::Backend::Png
