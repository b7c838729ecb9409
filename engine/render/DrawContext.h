// What a graphic needs while it draws: the renderer and the camera's world-to-screen map.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"

namespace Velqua::Engine {

struct DrawContext {
    Renderer& renderer;
    Affine2D worldToScreen;
};

}  // namespace Velqua::Engine
