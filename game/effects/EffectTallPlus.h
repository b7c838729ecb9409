// The height-gain label over the cat ("+3 cm", or "MAX" once it cannot grow); it hides
// itself after two seconds. The label rises from the finger and fades on its way, so a
// quick run of taps reads as a stream of marks rather than a pile over the cat's face.
#pragma once

#include <string>

#include "engine/ui/Text.h"
#include "game/effects/EffectBase.h"

namespace Velqua {

class EffectTallPlus : public EffectBase {
public:
    static constexpr float SHOW_SECONDS = 2.0f;
    // The rise, in design pixels, and the time it takes; the label is gone by its end.
    static constexpr float RISE_PIXELS = 320.0f;
    static constexpr float RISE_SECONDS = 0.8f;

    void SetData(const std::string& str);

    // Scene reference.
    Engine::Text* _txtCentimeter = nullptr;

protected:
    void Update() override;

private:
    double _startTime = 0;
    Engine::Color _ink{};
    bool _bRising = false;
};

}  // namespace Velqua
