#include "backends/common/PngLibrary.h"

#include <mutex>

#include "engine/core/Log.h"
#include "engine/platform/LazyFunctions.h"
#include "engine/platform/RuntimeLibrary.h"

namespace Velqua::Engine::Backend::Png {

#define VELQUA_PNG_DEFINE(name) \
    decltype(&::png_##name) name = Lazy::FirstCall<&Png::Open, &name>(decltype(&::png_##name){});
VELQUA_PNG_FUNCTIONS(VELQUA_PNG_DEFINE)
#undef VELQUA_PNG_DEFINE

namespace {

bool OpenLibrary() {
    RuntimeLibrary lib(VELQUA_PNG_LIBRARY, "the PNG library");
#define VELQUA_PNG_RESOLVE(name) lib.Resolve("png_" #name, name);
    VELQUA_PNG_FUNCTIONS(VELQUA_PNG_RESOLVE)
#undef VELQUA_PNG_RESOLVE
    const bool ok = lib.ok();
    // Half a library is not used: every function is the library's, or every one fails.
    if (!ok) {
#define VELQUA_PNG_UNAVAILABLE(name) name = Lazy::UnavailableOf(name);
        VELQUA_PNG_FUNCTIONS(VELQUA_PNG_UNAVAILABLE)
#undef VELQUA_PNG_UNAVAILABLE
        PlatformLog::Write(LogLevel::Error, "Pictures: " + lib.error() + "; atlas pages are not read");
    }
    return ok;
}

}  // namespace

bool Open() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = OpenLibrary(); });
    return ok;
}

}  // namespace Velqua::Engine::Backend::Png
