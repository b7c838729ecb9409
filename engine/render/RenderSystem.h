// Draws the world: every loaded scene's active objects depth-first in sibling order
// (children after their parents, so on top), graphics under a canvas ordered by the
// canvas's sortingOrder, once per enabled camera in depth order with the layers that
// camera sees. When no camera exists at all, a default camera shows every layer.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace Velqua::Engine {

class Camera;
class Graphic;

struct DrawItem {
    Graphic* graphic;
    int layer;
    int sortingOrder;
};

// One camera's pass: its map and the layers it sees (a default pass has no camera).
struct CameraPass {
    Camera* camera = nullptr;
    Affine2D worldToScreen;
    uint32_t cullingMask = 0xFFFFFFFFu;
};

class RenderSystem {
public:
    // Graphics in drawing order, bottom first.
    static std::vector<DrawItem> CollectDrawList();
    // The passes of this frame, bottom first.
    static std::vector<CameraPass> CameraPasses();
    // Draws one whole frame.
    static void Render(Renderer& renderer, Color clear = Color::Black());

private:
    static void RecordFrame(Renderer& renderer, Color clear);
};

}  // namespace Velqua::Engine
