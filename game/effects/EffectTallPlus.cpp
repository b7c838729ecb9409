#include "game/effects/EffectTallPlus.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace Velqua {

void EffectTallPlus::SetData(const std::string& str) {
    if (_txtCentimeter) {
        _txtCentimeter->SetText(str);
        if (!_bRising) _ink = _txtCentimeter->color();
        _txtCentimeter->SetColor(_ink);
        _txtCentimeter->transform().SetAnchoredPosition({0, 0});
    }
    _startTime = Engine::Time::time();
    _bRising = true;
    HideAfter(SHOW_SECONDS);
}

void EffectTallPlus::Update() {
    if (!_bRising || !_txtCentimeter) return;
    const float t =
        std::clamp(static_cast<float>(Engine::Time::time() - _startTime) / RISE_SECONDS, 0.0f, 1.0f);
    // An even rise keeps the marks of a run of taps evenly spaced.
    _txtCentimeter->transform().SetAnchoredPosition({0, RISE_PIXELS * t});
    Engine::Color c = _ink;
    // Full strength for the first third, then fading out.
    c.a = _ink.a * std::clamp((1.0f - t) * 1.5f, 0.0f, 1.0f);
    _txtCentimeter->SetColor(c);
    if (t >= 1.0f) _bRising = false;
}

}  // namespace Velqua
