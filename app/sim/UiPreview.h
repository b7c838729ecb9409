// Opens the common dialogs, the cover and the toast on demand, for the headless driver's
// pictures and for trying layouts by hand. With a language ("ko" or "en") the dialogs get
// sample texts of that language in place of string ids, so text fitting can be checked
// before the string table is loaded; without one they show what the table gives.
#pragma once

#include <string>

namespace Velqua {

class UiPreview {
public:
    // what: common-one, common-two, common-large, lack-coin, cover, cover-off, toast.
    // False and a message for an unknown name or language.
    static bool Open(const std::string& what, const std::string& language, std::string& error);
};

}  // namespace Velqua
