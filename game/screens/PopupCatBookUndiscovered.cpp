#include "game/screens/PopupCatBookUndiscovered.h"

#include "game/shell/ShellSeams.h"

namespace Velqua {

void PopupCatBookUndiscovered::VelqAwake() {
    for (Engine::Button* b : {_buttonX, _buttonApply})
        if (b)
            b->onClick.AddListener([this] {
                ShellSeams::PlayButtonSound();
                Hide();
            });
}

}  // namespace Velqua
