/*
 * Runs one reusable dialog: Show wipes the title and the actions of the previous use, then the
 * caller fills in text, layout and actions. That order matters, since actions set before Show are
 * lost. A button press, the back key and a timed close all end in HideImmediately, and a button's
 * or timer's action runs only after that. Actions are moved out of their fields first, so one that
 * shows the dialog again can set new ones freely.
 */
#include "game/ui/PopupCommon.h"

#include "game/shell/Debug.h"
#include "game/sound/SoundManager.h"
#include "game/ui/LocalText.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

void PopupCommon::VelqAwake() {
    SetDestroyAfterUse(false);
    // The listeners hold a handle instead of a raw pointer, so a click after the dialog is
    // destroyed does nothing.
    Engine::Handle<PopupCommon> self(this);
    auto wire = [self](Engine::Button* b, Which which) {
        if (b)
            b->onClick.AddListener([self, which] {
                if (PopupCommon* p = self.Get()) p->OnClickButton(which);
            });
    };
    wire(buttonOne, Which::ONE);
    wire(buttonLeft, Which::LEFT);
    wire(buttonRight, Which::RIGHT);
}

void PopupCommon::Show() {
    AnimatorPopup::Show();
    // A timer left from an earlier use would otherwise close the dialog under its new contents.
    StopCloseTimer();
    _onOneButton = nullptr;
    _onLeftButton = nullptr;
    _onRightButton = nullptr;
    _onClose = nullptr;
    SetTitleWithId("Notice");
}

void PopupCommon::Hide() {
    if (IsHide()) return;
    SoundManager::PlayButtonSound();
    HideImmediately();
}

void PopupCommon::OnClickButton(Which which) {
    // A second press on a closing dialog is dropped, so an action cannot run twice.
    if (IsHide()) return;
    SoundManager::PlayButtonSound();
    Action& slot = which == Which::ONE ? _onOneButton : which == Which::LEFT ? _onLeftButton : _onRightButton;
    // Kept in a local so that Show, called from inside the action, cannot clear the function while
    // it runs. A moved-from std::function has no defined content, hence the explicit null after
    // it.
    Action action = std::move(slot);
    slot = nullptr;
    // Closed first: the action may show this dialog again.
    HideImmediately();
    if (action) action();
}

PopupCommon* PopupCommon::SetTitle(const std::string& text) {
    if (textTitle) textTitle->SetText(text);
    return this;
}

PopupCommon* PopupCommon::SetTitleWithId(const std::string& id) {
    return SetTitle(LocalText::Get(id));
}

PopupCommon* PopupCommon::SetText(const std::string& text) {
    if (descText) descText->SetText(text);
    return this;
}

PopupCommon* PopupCommon::SetTextWithId(const std::string& id) {
    return SetText(LocalText::Get(id));
}

PopupCommon* PopupCommon::Set(const std::string& strDesc) {
    SetText(strDesc);
    // OK without an action just closes the dialog.
    return Set(E_Button::OK, nullptr);
}

// For OK or RETRY: it fills only the single button's action, and the two-button layouts do not
// show that button.
PopupCommon* PopupCommon::Set(E_Button eButton, Action onOneButton) {
    _eButtonCurrent = eButton;
    _onOneButton = std::move(onOneButton);
    ApplyLayout();
    return this;
}

// For CANCEL_OK or CANCEL_RETRY, which show the left and right buttons.
PopupCommon* PopupCommon::Set(E_Button eButton, Action onLeftButton, Action onRightButton) {
    _eButtonCurrent = eButton;
    _onLeftButton = std::move(onLeftButton);
    _onRightButton = std::move(onRightButton);
    ApplyLayout();
    return this;
}

PopupCommon* PopupCommon::Set(float fCloseTime, Action onClose) {
    _eButtonCurrent = E_Button::NONE;
    ApplyLayout();
    // Only one timer runs at a time; a second timed Set replaces the first.
    StopCloseTimer();
    _onClose = std::move(onClose);
    if (isActiveAndEnabled())
        _closeTimer = StartCoroutine(DelayCloseRoutine(fCloseTime));
    else
        Debug::LogWarning("PopupCommon: a timed close needs the dialog shown first");
    return this;
}

Engine::Task PopupCommon::DelayCloseRoutine(float fCloseTime) {
    co_await Engine::WaitForSeconds(fCloseTime);
    // Forgotten before onClose runs: if onClose shows the dialog again, StopCloseTimer finds
    // nothing and does not stop the routine it is called from.
    _closeTimer = {};
    // Taken out for the same reason as a button's action: a reopened dialog may store a new
    // onClose, which must survive.
    Action onClose = std::move(_onClose);
    _onClose = nullptr;
    Hide();
    if (onClose) onClose();
}

void PopupCommon::StopCloseTimer() {
    if (_closeTimer.isRunning()) StopCoroutine(_closeTimer);
    _closeTimer = {};
}

PopupCommon* PopupCommon::OneButton(const std::string& text, Action onOneButton) {
    SetText(text);
    return Set(E_Button::OK, std::move(onOneButton));
}

PopupCommon* PopupCommon::TwoButton(const std::string& text, Action onLeftButton, Action onRightButton) {
    SetText(text);
    return Set(E_Button::CANCEL_OK, std::move(onLeftButton), std::move(onRightButton));
}

PopupCommon* PopupCommon::OneButtonWithStringtable(const std::string& id, Action onOneButton) {
    return OneButton(LocalText::Get(id), std::move(onOneButton));
}

PopupCommon* PopupCommon::TwoButtonWithStringtable(const std::string& id, Action onLeftButton,
                                                   Action onRightButton) {
    return TwoButton(LocalText::Get(id), std::move(onLeftButton), std::move(onRightButton));
}

PopupCommon* PopupCommon::ShowLackCoin() {
    // Shown first, because Show resets the title to "Notice" and clears the actions.
    PopupCommon* p = PopupManager::Instance()->Show<PopupCommon>();
    if (!p) return nullptr;
    p->SetTitleWithId("Coin_Notice");
    p->SetTextWithId("Coin_Notice_Info");
    return p->Set(E_Button::OK, nullptr);
}

void PopupCommon::ApplyLayout() {
    // At most one of the two flags is true; NONE leaves both false and hides all three buttons.
    bool one = _eButtonCurrent == E_Button::OK || _eButtonCurrent == E_Button::RETRY;
    bool two = _eButtonCurrent == E_Button::CANCEL_OK || _eButtonCurrent == E_Button::CANCEL_RETRY;
    if (buttonOne) buttonOne->gameObject()->SetActive(one);
    if (buttonLeft) buttonLeft->gameObject()->SetActive(two);
    if (buttonRight) buttonRight->gameObject()->SetActive(two);
    // The right button uses the same string ids as the single one, "1" for OK and "3" for RETRY;
    // the left is "2" in both layouts.
    switch (_eButtonCurrent) {
        case E_Button::NONE:
            break;
        case E_Button::OK:
            LocalText::SetWithId(textOne, "1");
            break;
        case E_Button::RETRY:
            LocalText::SetWithId(textOne, "3");
            break;
        case E_Button::CANCEL_OK:
            LocalText::SetWithId(textLeft, "2");
            LocalText::SetWithId(textRight, "1");
            break;
        case E_Button::CANCEL_RETRY:
            LocalText::SetWithId(textLeft, "2");
            LocalText::SetWithId(textRight, "3");
            break;
    }
}

}  // namespace Velqua
