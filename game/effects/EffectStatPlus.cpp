#include "game/effects/EffectStatPlus.h"

#include "game/shell/YieldInstructionCache.h"

namespace Velqua {

void EffectStatPlus::SetData(float) {
    StopAllCoroutines();
    StartCoroutine(HideLater());
}

Engine::Task EffectStatPlus::HideLater() {
    co_await YieldInstructionCache::WaitForSeconds(SHOW_SECONDS);
    Hide();
}

}  // namespace Velqua
