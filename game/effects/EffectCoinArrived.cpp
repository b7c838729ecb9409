#include "game/effects/EffectCoinArrived.h"

namespace Velqua {

void EffectCoinArrived::Show() {
    EffectBase::Show();
    // A sparkle shown again starts its second over.
    HideAfter(SHOW_SECONDS);
}

}  // namespace Velqua
