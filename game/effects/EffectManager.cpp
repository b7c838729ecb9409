/*
 * Creates the common effects on first use, on a child stretched over its parent, and returns the
 * same ones afterwards.
 */
#include "game/effects/EffectManager.h"

namespace Velqua {

CommonEffect* EffectManager::common() {
    if (!_common) {
        Engine::GameObject* go = Engine::GameObject::CreateRect("CommonEffect", gameObject(), {0, 0});
        go->transform().SetAnchors({0, 0}, {1, 1});
        _common.Reset(go->AddComponent<CommonEffect>());
    }
    return _common.Get();
}

}  // namespace Velqua
