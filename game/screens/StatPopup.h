// The popup of one care stat: a list of care commands, each with its own way to pay.
// It keeps nothing between shows; every show reads the command rows and the stored
// cool-downs again. The three stat popups differ only in the commands their templates list.
#pragma once

#include <vector>

#include "engine/ui/Button.h"
#include "game/screens/StatPopupItem.h"
#include "game/ui/AnimatorPopup.h"

namespace Velqua {

class StatPopup : public AnimatorPopup {
public:
    // Scene references, set by the template.
    Engine::Button* _btnClose = nullptr;
    std::vector<StatPopupItem*> items;

    void VelqAwake() override;
    void Show() override;
    void OnClickClose();
};

}  // namespace Velqua
