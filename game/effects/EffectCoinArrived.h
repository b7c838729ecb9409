// The sparkle at the coin counter when flying coins land; it hides itself after a second.
#pragma once

#include "game/effects/EffectBase.h"

namespace Velqua {

class EffectCoinArrived : public EffectBase {
public:
    static constexpr float SHOW_SECONDS = 1.0f;
    void Show() override;
};

}  // namespace Velqua
