#include "game/screens/PopupBooster.h"

#include "engine/scene/Handle.h"
#include "game/shell/ShellSeams.h"

namespace Velqua {

void PopupBooster::VelqAwake() {
    Engine::Handle<PopupBooster> self(this);
    if (_buttonX)
        _buttonX->onClick.AddListener([self] {
            if (PopupBooster* p = self.Get()) p->OnClickX();
        });
}

void PopupBooster::OnClickX() {
    ShellSeams::PlayButtonSound();
    Hide();
}

}  // namespace Velqua
