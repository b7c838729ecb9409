#include "engine/render/FontconfigLibrary.h"

#include <mutex>

#include "engine/core/Log.h"
#include "engine/platform/LazyFunctions.h"
#include "engine/platform/RuntimeLibrary.h"

namespace Velqua::Engine::Fc {

#define VELQUA_FC_DEFINE(name) \
    decltype(&::Fc##name) name = Lazy::FirstCall<&Fc::Open, &name>(decltype(&::Fc##name){});
VELQUA_FC_FUNCTIONS(VELQUA_FC_DEFINE)
#undef VELQUA_FC_DEFINE

namespace {

bool OpenLibrary() {
    RuntimeLibrary lib(VELQUA_FONTCONFIG_LIBRARY, "the font finder");
#define VELQUA_FC_RESOLVE(name) lib.Resolve("Fc" #name, name);
    VELQUA_FC_FUNCTIONS(VELQUA_FC_RESOLVE)
#undef VELQUA_FC_RESOLVE
    const bool ok = lib.ok();
    // Half a library is not used: every function is the library's, or every one fails.
    if (!ok) {
#define VELQUA_FC_UNAVAILABLE(name) name = Lazy::UnavailableOf(name);
        VELQUA_FC_FUNCTIONS(VELQUA_FC_UNAVAILABLE)
#undef VELQUA_FC_UNAVAILABLE
        PlatformLog::Write(LogLevel::Error, "Fonts: " + lib.error() + "; installed fonts are not used");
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

}  // namespace Velqua::Engine::Fc
