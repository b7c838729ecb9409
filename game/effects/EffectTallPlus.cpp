#include "game/effects/EffectTallPlus.h"

#include "game/shell/YieldInstructionCache.h"

namespace Velqua {

void EffectTallPlus::SetData(const std::string& str) {
    if (_txtCentimeter) _txtCentimeter->SetText(str);
    StopAllCoroutines();
    StartCoroutine(HideLater());
}

Engine::Task EffectTallPlus::HideLater() {
    co_await YieldInstructionCache::WaitForSeconds(SHOW_SECONDS);
    Hide();
}

}  // namespace Velqua
