// The system alert dialog on the desktop: a plain message box drawn over everything in
// the window, with one or two buttons. A newer dialog replaces one still open. It blocks
// input to the game while it is up.
#pragma once

#include "engine/platform/NativeDialog.h"
#include "engine/scene/Handle.h"

namespace Velqua::Engine {

class GameObject;

class DesktopNativeDialog final : public NativeDialog {
public:
    void Show(NativeDialogRequest request) override;
    bool isOpen() const;
    // The open dialog's request, for the driver's dump; nullptr when none is open.
    const NativeDialogRequest* open() const { return isOpen() ? &_open : nullptr; }
    // Presses a button as the player would; false when no dialog (or no such button) is open.
    bool Press(bool positive);

private:
    void Close(bool positive);
    Handle<GameObject> _root;
    NativeDialogRequest _open;
};

}  // namespace Velqua::Engine
