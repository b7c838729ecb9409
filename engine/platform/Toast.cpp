/*
 * Holds one toast backend for the process in a function-local slot, which stays null until one is
 * set.
 */
#include "engine/platform/Toast.h"

namespace Velqua::Engine {

namespace {
std::shared_ptr<Toast>& Slot() {
    static std::shared_ptr<Toast> t;
    return t;
}
}  // namespace

Toast* Toast::Current() {
    return Slot().get();
}

void Toast::SetCurrent(std::shared_ptr<Toast> toast) {
    Slot() = std::move(toast);
}

}  // namespace Velqua::Engine
