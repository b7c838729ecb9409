// The operating system's alert dialog: a message with one or two buttons and a callback
// with the pressed button. Backends provide a desktop dialog; tests and the driver use
// the scripted one, which keeps the open dialog until something presses a button.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Velqua::Engine {

struct NativeDialogRequest {
    std::string title;
    std::string message;
    std::string positive;                // the first (or only) button
    std::optional<std::string> negative;  // the second button, for two-button dialogs
    // true: positive pressed; false: negative pressed.
    std::function<void(bool positive)> onButton;
};

class NativeDialog {
public:
    virtual ~NativeDialog() = default;
    // Shows the dialog; a dialog already open is replaced by the new one.
    virtual void Show(NativeDialogRequest request) = 0;

    static NativeDialog& Current();
    static void SetCurrent(std::shared_ptr<NativeDialog> d);
};

// Keeps the open dialog for a script or test to read and answer.
class ScriptedNativeDialog final : public NativeDialog {
public:
    void Show(NativeDialogRequest request) override { _open = std::move(request); }
    const std::optional<NativeDialogRequest>& open() const { return _open; }
    // Presses a button of the open dialog; false when none is open (or it has no such button).
    bool Press(bool positive);

private:
    std::optional<NativeDialogRequest> _open;
};

}  // namespace Velqua::Engine
