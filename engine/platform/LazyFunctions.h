// Functions of a shared library that is opened on the first call of any of them, rather
// than when the program starts: a run that never needs the library never loads it, nor the
// libraries it brings. Each function is a pointer of the library's own type that starts at
// a stand-in; the stand-in opens the library (Open points every function at the library's
// own, or at a failure when it cannot be opened) and then makes the call.
//
// A table of such functions (see backends/common/SdlLibrary.h) defines its pointers with
// FirstCall and, when its library is missing, points them at UnavailableOf.
#pragma once

#include <mutex>
#include <string>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/platform/RuntimeLibrary.h"

namespace Velqua::Engine::Lazy {

// What a function of a library that could not be opened answers: null, -1, false (an enum's
// zero), or nothing. These are the failures of the libraries we open this way.
template <class R>
R Failure() {
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (std::is_pointer_v<R>)
        return nullptr;
    else if constexpr (std::is_enum_v<R>)
        return static_cast<R>(0);
    else
        return static_cast<R>(-1);
}

template <class R, class... A>
R Unavailable(A...) {
    return Failure<R>();
}

template <bool (*Open)(), auto* Slot, class R, class... A>
R OpenThenCall(A... args) {
    Open();
    return (*Slot)(args...);
}

// The first value of a function's pointer: opens the library with Open, then calls *Slot.
template <bool (*Open)(), auto* Slot, class R, class... A>
constexpr auto FirstCall(R (*)(A...)) {
    return &OpenThenCall<Open, Slot, R, A...>;
}

template <class R, class... A>
constexpr auto UnavailableOf(R (*)(A...)) {
    return &Unavailable<R, A...>;
}

// Opens a library and binds a table's functions to it: resolve(lib) looks each one up. When
// the library or any of them is missing, unbind() points every one at its failure (half a
// library is not used) and the log says "context: why; consequence" (kept in *told when
// given). True when bound.
template <class Resolve, class Unbind>
bool Bind(const char* file, const char* what, const char* context, const char* consequence, Resolve resolve,
          Unbind unbind, std::string* told = nullptr) {
    RuntimeLibrary lib(file, what);
    resolve(lib);
    if (lib.ok()) return true;
    unbind();
    const std::string why = lib.error() + "; " + consequence;
    PlatformLog::Write(LogLevel::Error, std::string(context) + ": " + why);
    if (told) *told = why;
    return false;
}

// Runs openLibrary once for the whole program, whichever thread calls first, and answers
// what it answered.
template <bool (*OpenLibrary)()>
bool Once() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = OpenLibrary(); });
    return ok;
}

}  // namespace Velqua::Engine::Lazy
