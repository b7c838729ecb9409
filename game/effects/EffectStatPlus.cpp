/*
 * Starts the hide timer, whatever the gain is.
 */
#include "game/effects/EffectStatPlus.h"

namespace Velqua {

void EffectStatPlus::SetData(float) {
    HideAfter(SHOW_SECONDS);
}

}  // namespace Velqua
