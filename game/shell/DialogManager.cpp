/*
 * Turns each call into a request for the platform's native dialog: title, message, button labels
 * and a handler that wraps the caller's callback. The overloads without a title pass an empty one
 * to those that build the request.
 */
#include "game/shell/DialogManager.h"

#include "engine/platform/NativeDialog.h"

namespace Velqua {

void DialogManager::ShowOneButton(const std::string& strMessage, std::function<void()> del,
                                  const std::string& strButton) {
    ShowOneButton("", strMessage, std::move(del), strButton);
}

void DialogManager::ShowOneButton(const std::string& strTitle, const std::string& strMessage,
                                  std::function<void()> del, const std::string& strButton) {
    Engine::NativeDialogRequest r;
    r.title = strTitle;
    r.message = strMessage;
    r.positive = strButton;
    // The answer flag is ignored, so del runs whatever the dialog reports. An empty del is
    // skipped, since calling an empty std::function throws.
    r.onButton = [del = std::move(del)](bool) {
        if (del) del();
    };
    Engine::NativeDialog::Current().Show(std::move(r));
}

void DialogManager::ShowTwoButton(const std::string& strMessage, std::function<void(bool)> del,
                                  const std::string& strLeftButton, const std::string& strRightButton) {
    ShowTwoButton("", strMessage, std::move(del), strLeftButton, strRightButton);
}

void DialogManager::ShowTwoButton(const std::string& strTitle, const std::string& strMessage,
                                  std::function<void(bool)> del, const std::string& strLeftButton,
                                  const std::string& strRightButton) {
    Engine::NativeDialogRequest r;
    r.title = strTitle;
    r.message = strMessage;
    r.positive = strLeftButton;
    r.negative = strRightButton;
    r.onButton = [del = std::move(del)](bool positive) {
        // The left label went into positive, so a left press arrives as true and del gets false;
        // callers can read the argument as "right button chosen".
        if (del) del(!positive);
    };
    Engine::NativeDialog::Current().Show(std::move(r));
}

}  // namespace Velqua
