// The notice that a cat of the book has still to be found: a fixed message.
#pragma once

#include "engine/ui/Button.h"
#include "game/ui/AnimatorPopup.h"

namespace Velqua {

class PopupCatBookUndiscovered : public AnimatorPopup {
public:
    // Scene references, set by the template.
    Engine::Button* _buttonX = nullptr;
    Engine::Button* _buttonApply = nullptr;

    void VelqAwake() override;
};

}  // namespace Velqua
