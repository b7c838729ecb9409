// Short notices that disappear by themselves. The text goes to the platform's toast when
// the backend has one; otherwise the game shows it in its own window for two seconds, a
// rounded plate near the bottom of the screen that takes no touches.
#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Text.h"
#include "game/shell/SceneSingleton.h"

namespace Velqua {

class ToastMessage : public SceneSingleton<ToastMessage> {
public:
    // How long the in-window toast stays up (a short toast).
    static constexpr float LENGTH_SHORT_SECONDS = 2.0f;
    static constexpr int SORTING_ORDER = 1100;

    void VelqAwake() override;
    void ShowToast(const std::string& text);
    // Shows the stored text.
    void ShowToast();

    const std::string& pendingText() const { return _strToast; }
    bool isShownInWindow() const { return _goToast && _goToast->activeSelf(); }

private:
    Engine::Task HideRoutine();

    std::string _strToast;
    Engine::GameObject* _goToast = nullptr;
    Engine::Text* _txtToast = nullptr;
    Engine::TaskHandle _hide;
};

}  // namespace Velqua
