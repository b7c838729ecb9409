#include "game/effects/EffectBase.h"

namespace Velqua {

void EffectBase::VelqAwake() {
    TransformBehaviour::VelqAwake();
    if (!_bShown) Hide();
}

void EffectBase::Show() {
    _bShown = true;
    TransformBehaviour::Show();
}

void EffectBase::SetPosition(Engine::Vector3 position) {
    cachedTransform()->SetPosition(position);
}

}  // namespace Velqua
