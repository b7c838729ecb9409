// Shown over the upgrade popup when a piece has been upgraded: its picture at the new
// level and the level pips. It opens and closes at once, without animation or cover.
#pragma once

#include <array>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/save/E_Equipment.h"
#include "game/ui/AbstractPopup.h"

namespace Velqua {

class PopupUpgradeSuccess : public AbstractPopup {
public:
    // Scene references, set by the template; the thumbnails are indexed by E_Equipment.
    std::vector<Engine::GameObject*> _arrGoCircle;
    Engine::Text* _textLevel = nullptr;
    Engine::Button* _buttonApply = nullptr;
    std::array<Engine::GameObject*, 3> _arrGoThumb{};
    std::array<Engine::Image*, 3> _arrImageThumb{};

    void VelqAwake() override;
    void SetData(E_Equipment eEquipment, int nLevel);
    void OnClickApply();
};

}  // namespace Velqua
