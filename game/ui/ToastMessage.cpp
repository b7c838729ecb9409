/*
 * Shows a short text notice, through the platform's toast if there is one and otherwise on a plate
 * built once at awake and then switched on and off. Each in-window showing starts a coroutine that
 * hides the plate again, and its handle lets a later notice cancel the pending hide.
 */
#include "game/ui/ToastMessage.h"

#include "engine/platform/Toast.h"
#include "engine/render/LayerMask.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/shell/GameConfig.h"

namespace Velqua {

void ToastMessage::VelqAwake() {
    Engine::GameObject* go = gameObject();
    if (!go->GetComponent<Engine::Canvas>()) go->AddComponent<Engine::Canvas>();
    go->GetComponent<Engine::Canvas>()->SetSortingOrder(SORTING_ORDER);
    _goToast = Engine::GameObject::CreateRect("goToast", go, {860, 140});
    // Both anchors sit at the middle of the bottom edge, so the offset of 260 counts up from there
    // whatever the screen's height.
    _goToast->transform().SetAnchors({0.5f, 0}, {0.5f, 0});
    _goToast->transform().SetAnchoredPosition({0, 260});
    auto* plate = _goToast->AddComponent<Engine::Image>();
    plate->SetSprite(Engine::Sprite::Load("ui/panel.svg", Engine::SpriteBorder{56, 56, 56, 56}));
    plate->SetType(Engine::Image::Type::Sliced);
    plate->SetColor({0.25f, 0.2f, 0.2f, 0.85f});
    plate->SetRaycastTarget(false);
    Engine::GameObject* label = Engine::GameObject::CreateRect("txtToast", _goToast, {780, 100});
    _txtToast = label->AddComponent<Engine::Text>();
    _txtToast->SetColor(Engine::Color::White());
    _txtToast->SetAlignment(Engine::TextAnchor::MiddleCenter);
    _txtToast->SetResizeTextForBestFit(true);
    _txtToast->SetResizeTextRange(24, 44);
    _txtToast->SetFontSize(44);
    _txtToast->SetRaycastTarget(false);
    int uiLayer = Engine::LayerMask::NameToLayer(GameConfig::CAMERA_UI);
    if (uiLayer >= 0) go->SetLayer(uiLayer, true);
    _goToast->SetActive(false);
}

void ToastMessage::ShowToast(const std::string& text) {
    _strToast = text;
    ShowToast();
}

void ToastMessage::ShowToast() {
    if (Engine::Toast* platform = Engine::Toast::Current()) {
        platform->Show(_strToast);
        return;
    }
    // Before VelqAwake has built the plate there is nothing to show; the text stays stored.
    if (!_goToast) return;
    _txtToast->SetText(_strToast);
    _goToast->SetActive(true);
    // Each notice gets its full time. With a second one 1.5 s after the first, the old routine
    // would hide it after 0.5 s.
    if (_hide.isRunning()) StopCoroutine(_hide);
    _hide = StartCoroutine(HideRoutine());
}

Engine::Task ToastMessage::HideRoutine() {
    co_await Engine::WaitForSecondsRealtime(LENGTH_SHORT_SECONDS);
    _hide = {};
    if (_goToast) _goToast->SetActive(false);
}

}  // namespace Velqua
