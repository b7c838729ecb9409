// An illustrated how-to book: a popup holding a page turner and a close button. This one
// explains the cat books; the other books derive from it and differ only in their pages.
#pragma once

#include "engine/ui/Button.h"
#include "game/ui/AnimatorPopup.h"

namespace Velqua {

class TutoPage;

class PopupTutoBook : public AnimatorPopup {
public:
    // Scene references, set by the template.
    Engine::Button* _buttonX = nullptr;
    TutoPage* tutoPage = nullptr;

    void VelqAwake() override;
    void OnClickX();
};

}  // namespace Velqua
