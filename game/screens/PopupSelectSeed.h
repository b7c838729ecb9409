// The start of a growing cycle: the plain seed for free, or the sparkly seed for a
// rewarded advert. It cannot be dismissed without a choice; an advert that does not
// reward leaves it open.
#pragma once

#include <string>

#include "engine/ui/Button.h"
#include "game/ui/AnimatorPopup.h"

namespace Velqua {

class PopupSelectSeed : public AnimatorPopup {
public:
    void VelqAwake() override;
    void AndroidBackButton() override {}
    void OnClickFree();
    void OnClickAd();
    void OnRewardAD();
    void SetSeed(const std::string& seed);

    // Scene references.
    Engine::Button* _btnFree = nullptr;
    Engine::Button* _btnAd = nullptr;
};

}  // namespace Velqua
