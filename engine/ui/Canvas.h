// The root of a UI tree: a layout rectangle of the whole 1080 x 1920 design centred on the
// world origin, so its children anchor to the screen's edges. Graphics below a canvas are
// drawn in the order of the canvases' sortingOrder (lower first), then depth-first in
// sibling order.
#pragma once

#include "engine/scene/Component.h"

namespace Velqua::Engine {

class Canvas : public Component {
public:
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order);

    // A root object carrying a canvas, on the given layer.
    static Canvas* Create(std::string name, int layer = 5, GameObject* parent = nullptr);

protected:
    void OnCreate() override;

private:
    int _sortingOrder = 0;
};

}  // namespace Velqua::Engine
