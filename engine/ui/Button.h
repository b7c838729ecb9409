// A pressable control: onClick listeners run in the order added when a tap ends on it
// while it is interactable. Its target graphic (the graphic on its own object unless set)
// shows the state through a tint — pressed while held, disabled while not interactable —
// and the button's object can shrink a little while held.
#pragma once

#include "engine/scene/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/util/Event.h"

namespace Velqua::Engine {

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    Event<> onClick;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool on);
    Graphic* targetGraphic() const { return _targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* g);

    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Scale of the button's object while held (1: no change).
    float pressedScale = 1;

    bool isPressed() const { return _pressed; }
    // Runs the listeners as a tap would (for scripted clicks); ignored when not interactable.
    void Press();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetPressed(bool pressed);
    void ApplyLook();

    bool _interactable = true;
    bool _pressed = false;
    Handle<Graphic> _targetGraphic;
    Vector3 _scaleBeforePress{1, 1, 1};
};

}  // namespace Velqua::Engine
