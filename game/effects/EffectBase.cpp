/*
 * Shows, places and hides a pooled effect. Show sets its flag before calling the base, so a
 * VelqAwake triggered by that call does not hide the effect again.
 */
#include "game/effects/EffectBase.h"

#include "game/shell/YieldInstructionCache.h"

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

void EffectBase::HideAfter(float seconds) {
    // Stops every coroutine of this effect, not just an earlier timer.
    StopAllCoroutines();
    StartCoroutine(HideLater(seconds));
}

Engine::Task EffectBase::HideLater(float seconds) {
    co_await YieldInstructionCache::WaitForSeconds(seconds);
    Hide();
}

}  // namespace Velqua
