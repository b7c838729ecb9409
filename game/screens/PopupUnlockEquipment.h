// The notice that an equipment upgrade is open now that its cat has been caught. The
// notice is fixed by its template. Shown from the lobby's queue of notices.
#pragma once

#include <string>

#include "engine/ui/Button.h"
#include "game/ui/AlarmSequencePopup.h"

namespace Velqua {

class PopupUnlockEquipment : public AlarmSequencePopup {
public:
    // Scene references, set by the template.
    Engine::Button* _buttonApply = nullptr;

    void VelqAwake() override;
    void OnShow() override;
    void SetData(const std::string&) override {}
    void OnClickApply();
};

}  // namespace Velqua
