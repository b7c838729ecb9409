// Takes the pointer over the coin tree and reports where the finger is, in screen
// pixels (design size, y down): at a tap, and all along a drag from the press to the
// release. The farm turns every reported point into a harvest test of the fruits.
#pragma once

#include "engine/ui/PointerEvents.h"
#include "engine/util/Event.h"

namespace Velqua {

class HarvestDragger : public Engine::Component,
                       public Engine::IPointerClickHandler,
                       public Engine::IBeginDragHandler,
                       public Engine::IDragHandler,
                       public Engine::IEndDragHandler {
public:
    using DelegateDrag = Engine::Event<Engine::Vector2>;
    DelegateDrag delegateDrag;

    // The pointer reports one position a frame; a quick swipe moves much further than a
    // fruit is wide between two of them, so the way in between is reported at points at
    // most this far apart.
    float sampleSpacing = 20;

    void OnPointerClick(Engine::PointerEventData& e) override;
    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;

    // From the start of a drag to its end: the player is harvesting.
    bool isDragging() const { return _bDragging; }

protected:
    void OnDisable() override { _bDragging = false; }

private:
    // Reports the points from the last reported one to the position, the position included.
    void ReportTo(Engine::Vector2 position);

    Engine::Vector2 _vecLast;
    bool _bDragging = false;
};

}  // namespace Velqua
