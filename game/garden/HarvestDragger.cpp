#include "game/garden/HarvestDragger.h"

#include <cmath>

namespace Velqua {

void HarvestDragger::OnPointerClick(Engine::PointerEventData& e) {
    _vecLast = e.position;
    delegateDrag.Invoke(e.position);
}

void HarvestDragger::OnBeginDrag(Engine::PointerEventData& e) {
    // The drag is only recognised once the finger has moved a little: the press point
    // and the way to here count too.
    _bDragging = true;
    _vecLast = e.pressPosition;
    delegateDrag.Invoke(e.pressPosition);
    ReportTo(e.position);
}

void HarvestDragger::OnDrag(Engine::PointerEventData& e) {
    ReportTo(e.position);
}

void HarvestDragger::OnEndDrag(Engine::PointerEventData& e) {
    ReportTo(e.position);
    _bDragging = false;
}

void HarvestDragger::ReportTo(Engine::Vector2 position) {
    Engine::Vector2 from = _vecLast;
    _vecLast = position;
    float distance = Engine::Vector2::Distance(from, position);
    float spacing = sampleSpacing > 1 ? sampleSpacing : 1;
    int steps = static_cast<int>(std::ceil(distance / spacing));
    for (int i = 1; i < steps; ++i)
        delegateDrag.Invoke(
            Engine::Vector2::Lerp(from, position, static_cast<float>(i) / static_cast<float>(steps)));
    delegateDrag.Invoke(position);
}

}  // namespace Velqua
