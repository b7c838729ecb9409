#include "game/effects/EffectTallPlus.h"

namespace Velqua {

void EffectTallPlus::SetData(const std::string& str) {
    if (_txtCentimeter) _txtCentimeter->SetText(str);
    HideAfter(SHOW_SECONDS);
}

}  // namespace Velqua
