// The game's one in-game dialog: a title, a message and one or two buttons. Callers show
// it through the registry and fill it in the same frame; the setters chain. A button
// plays the click, closes the dialog at once and only then runs its action, so an action
// may open the dialog again with new contents.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/AnimatorPopup.h"

namespace Velqua {

class PopupCommon : public AnimatorPopup {
public:
    using Action = std::function<void()>;
    enum class E_Button { NONE = 0, OK = 1, RETRY = 2, CANCEL_OK = 3, CANCEL_RETRY = 4 };

    // Scene references, set by the template.
    Engine::Text* textTitle = nullptr;
    Engine::Text* descText = nullptr;
    Engine::Button* buttonOne = nullptr;
    Engine::Text* textOne = nullptr;
    Engine::Button* buttonLeft = nullptr;
    Engine::Text* textLeft = nullptr;
    Engine::Button* buttonRight = nullptr;
    Engine::Text* textRight = nullptr;

    void VelqAwake() override;
    // Opens with the "Notice" title and no actions; the message and layout stay as they were.
    void Show() override;
    // The back key and any close without a button: the click, closed at once, no action.
    void Hide() override;

    PopupCommon* SetTitle(const std::string& text);
    PopupCommon* SetTitleWithId(const std::string& id);
    PopupCommon* SetText(const std::string& text);
    PopupCommon* SetTextWithId(const std::string& id);
    PopupCommon* Set(const std::string& strDesc);
    PopupCommon* Set(E_Button eButton, Action onOneButton);
    PopupCommon* Set(E_Button eButton, Action onLeftButton, Action onRightButton);
    // No buttons; closes by itself after the seconds of game time and then runs onClose.
    PopupCommon* Set(float fCloseTime, Action onClose);
    PopupCommon* OneButton(const std::string& text, Action onOneButton = nullptr);
    PopupCommon* TwoButton(const std::string& text, Action onLeftButton, Action onRightButton);
    PopupCommon* OneButtonWithStringtable(const std::string& id, Action onOneButton = nullptr);
    PopupCommon* TwoButtonWithStringtable(const std::string& id, Action onLeftButton, Action onRightButton);

    // The notice for too few coins, shown through the registry.
    static PopupCommon* ShowLackCoin();

    E_Button currentButton() const { return _eButtonCurrent; }

protected:
    enum class Which { ONE, LEFT, RIGHT };
    void OnClickButton(Which which);

private:
    void ApplyLayout();
    void StopCloseTimer();
    Engine::Task DelayCloseRoutine(float fCloseTime);

    E_Button _eButtonCurrent = E_Button::OK;
    Action _onOneButton;
    Action _onLeftButton;
    Action _onRightButton;
    Action _onClose;
    Engine::TaskHandle _closeTimer;
};

}  // namespace Velqua
