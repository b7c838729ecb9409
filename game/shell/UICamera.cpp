/*
 * Tries the root's hook first; an unset hook or null result falls back to the name.
 */
#include "game/shell/UICamera.h"

#include "game/shell/GameConfig.h"

namespace Velqua {

Engine::Camera* UICamera::Get() {
    if (rootCamera)
        if (Engine::Camera* camera = rootCamera()) return camera;
    return Engine::Camera::Find(GameConfig::CAMERA_UI);
}

}  // namespace Velqua
