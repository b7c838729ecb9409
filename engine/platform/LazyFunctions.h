// Functions of a shared library that is opened on the first call of any of them, rather
// than when the program starts: a run that never needs the library never loads it, nor the
// libraries it brings. Each function is a pointer of the library's own type that starts at
// a stand-in; the stand-in opens the library (Open points every function at the library's
// own, or at a failure when it cannot be opened) and then makes the call.
//
// A table of such functions (see backends/common/SdlLibrary.h) defines its pointers with
// FirstCall and, when its library is missing, points them at UnavailableOf.
#pragma once

#include <type_traits>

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

}  // namespace Velqua::Engine::Lazy
