// The height-gain label over the cat ("+3 cm", or "MAX" once it cannot grow); it hides
// itself after two seconds.
#pragma once

#include <string>

#include "engine/ui/Text.h"
#include "game/effects/EffectBase.h"

namespace Velqua {

class EffectTallPlus : public EffectBase {
public:
    static constexpr float SHOW_SECONDS = 2.0f;
    void SetData(const std::string& str);

    // Scene reference.
    Engine::Text* _txtCentimeter = nullptr;
};

}  // namespace Velqua
