// The title screen. Start-up runs behind it; once the lobby is ready it accepts the
// start button, but only a second after that, so a tap meant for the splash does not
// skip the title. Pressing start plays the title's out-animation and then hands over.
#pragma once

#include <functional>

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"

namespace Velqua::Engine {
class Text;
}

namespace Velqua {

class InitScreen : public Engine::Component {
public:
    void Show();
    void Initialize(std::function<void()> onClickInitStart);
    void OnClickStart();
    bool isReady() const { return _bReady; }

    // Scene references, set by the builder.
    Engine::Component* _buttonStart = nullptr;
    Engine::Animator* _animator = nullptr;
    Engine::Text* _textStart = nullptr;

private:
    Engine::Task ReadyRoutine();
    void RefreshLabel();
    std::function<void()> _onClicKStart;
    bool _bReady = false;
    bool _bStarting = false;
};

}  // namespace Velqua
