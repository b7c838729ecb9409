/*
 * Turns the camera's surplus half height into a vertical offset: an orthographic size of 1200
 * against a half height of 960 gives 240, so a BOTTOM layer sits at y = -240.
 */
#include "game/shell/ScreenEdge.h"

#include <algorithm>

#include "engine/ui/Camera.h"
#include "game/shell/GameConfig.h"
#include "game/shell/UICamera.h"

namespace Velqua {

float ScreenEdge::ExtraHalfHeight() {
    Engine::Camera* camera = UICamera::Get();
    if (!camera) return 0;
    return std::max(0.0f, camera->orthographicSize() - GameConfig::DESIRED_HEIGHT * 0.5f);
}

void ScreenEdge::Place() {
    const float extra = ExtraHalfHeight();
    // The offset is never negative, so the initial -1 makes the first call write the position;
    // later frames write only on a change.
    if (extra == _placed) return;
    _placed = extra;
    Engine::Transform& t = transform();
    Engine::Vector2 at = t.anchoredPosition();
    at.y = eEdge == E_Edge::BOTTOM ? -extra : extra;
    t.SetAnchoredPosition(at);
}

}  // namespace Velqua
