#include "game/effects/EffectCoinArrived.h"

#include "game/shell/YieldInstructionCache.h"

namespace Velqua {

void EffectCoinArrived::Show() {
    EffectBase::Show();
    // A sparkle shown again starts its second over.
    StopAllCoroutines();
    StartCoroutine(HideLater());
}

Engine::Task EffectCoinArrived::HideLater() {
    co_await YieldInstructionCache::WaitForSeconds(SHOW_SECONDS);
    Hide();
}

}  // namespace Velqua
