/*
 * Keeps one current dialog backend for the whole process; the slot never holds null, since a
 * scripted dialog fills it at first use and whenever null is set.
 */
#include "engine/platform/NativeDialog.h"

namespace Velqua::Engine {

namespace {
std::shared_ptr<NativeDialog>& Slot() {
    static std::shared_ptr<NativeDialog> d = std::make_shared<ScriptedNativeDialog>();
    return d;
}
}  // namespace

NativeDialog& NativeDialog::Current() { return *Slot(); }

void NativeDialog::SetCurrent(std::shared_ptr<NativeDialog> d) {
    Slot() = d ? std::move(d) : std::make_shared<ScriptedNativeDialog>();
}

bool ScriptedNativeDialog::Press(bool positive) {
    if (!_open) return false;
    if (!positive && !_open->negative) return false;
    // The dialog is closed before its callback runs, so a new one shown from the callback stays
    // open.
    auto cb = std::move(_open->onButton);
    _open.reset();
    if (cb) cb(positive);
    return true;
}

}  // namespace Velqua::Engine
