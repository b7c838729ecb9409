// The operating system's alert dialog, used where the game's own dialog cannot be (before
// the game's screens exist, and for the disk-full notice). One or two buttons; the newest
// dialog replaces one still open.
#pragma once

#include <functional>
#include <string>

#include "game/shell/Singleton.h"

namespace Velqua {

class DialogManager : public Singleton<DialogManager> {
public:
    void ShowOneButton(const std::string& strMessage, std::function<void()> del,
                       const std::string& strButton);
    void ShowOneButton(const std::string& strTitle, const std::string& strMessage, std::function<void()> del,
                       const std::string& strButton);
    // The left label is the dialog's positive button and answers del(false); the right
    // label is its negative button and answers del(true).
    void ShowTwoButton(const std::string& strMessage, std::function<void(bool)> del,
                       const std::string& strLeftButton, const std::string& strRightButton);
    void ShowTwoButton(const std::string& strTitle, const std::string& strMessage,
                       std::function<void(bool)> del, const std::string& strLeftButton,
                       const std::string& strRightButton);
};

}  // namespace Velqua
