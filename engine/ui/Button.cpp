/*
 * Pointer events and setters change two flags, pressed and interactable, and ApplyLook turns the
 * pair into one tint on the target graphic. The pressed flag changes only in SetPressed, so the
 * object's scale and tint follow it together. Clicks take a separate path through Press, which
 * leaves that flag alone.
 */
#include "engine/ui/Button.h"

namespace Velqua::Engine {

void Button::OnCreate() {
    if (!_targetGraphic) _targetGraphic.Reset(gameObject()->GetComponent<Graphic>());
}

void Button::OnEnable() {
    ApplyLook();
}

void Button::OnDisable() {
    SetPressed(false);
    ApplyLook();
}

void Button::SetInteractable(bool on) {
    if (on == _interactable) return;
    _interactable = on;
    if (!on) SetPressed(false);
    ApplyLook();
}

void Button::SetTargetGraphic(Graphic* g) {
    // The graphic given up returns to white, or it would keep its last pressed or disabled tint.
    if (Graphic* old = _targetGraphic.Get(); old && old != g) old->SetTint(Color::White());
    _targetGraphic.Reset(g);
    ApplyLook();
}

void Button::ApplyLook() {
    Graphic* g = _targetGraphic.Get();
    if (!g) return;
    if (!_interactable)
        g->SetTint(disabledColor);
    else if (_pressed)
        g->SetTint(pressedColor);
    else
        g->SetTint(normalColor);
}

void Button::SetPressed(bool pressed) {
    if (pressed == _pressed) return;
    _pressed = pressed;
    if (pressedScale != 1 && gameObject()) {
        if (pressed) {
            // Saved so that release restores it exactly: 2 with a pressedScale of 0.9 becomes 1.8,
            // then 2 again.
            _scaleBeforePress = transform().localScale();
            transform().SetLocalScale(_scaleBeforePress * pressedScale);
        } else {
            transform().SetLocalScale(_scaleBeforePress);
        }
    }
    ApplyLook();
}

void Button::Press() {
    if (!_interactable || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData&) {
    if (_interactable) SetPressed(true);
}

void Button::OnPointerUp(PointerEventData&) {
    SetPressed(false);
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

}  // namespace Velqua::Engine
