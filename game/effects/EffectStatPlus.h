// The stat-gain mark over a stat gauge; it hides itself after two seconds. The gain itself
// is not shown.
#pragma once

#include "game/effects/EffectBase.h"

namespace Velqua {

class EffectStatPlus : public EffectBase {
public:
    static constexpr float SHOW_SECONDS = 2.0f;
    void SetData(float value);
};

}  // namespace Velqua
