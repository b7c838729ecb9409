// Why a cat of the book cannot be met yet: its picture and, for each piece of equipment,
// the level it needs, red with a cross while the player's piece is below it, green with a
// tick once reached, with the picture of the piece at that level.
#pragma once

#include <array>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/save/E_Equipment.h"
#include "game/ui/AnimatorPopup.h"

namespace Velqua {

struct Table_CatRow;

class PopupCatBookCondition : public AnimatorPopup {
public:
    static constexpr const char* COLOR_LACK = "<color=#E04245>";
    static constexpr const char* COLOR_MET = "<color=#489B46>";

    // Scene references, set by the template; the arrays in equipment order.
    Engine::Button* _buttonX = nullptr;
    Engine::Image* _imageFace = nullptr;
    Engine::Image* _imageBody = nullptr;
    std::array<Engine::GameObject*, 3> _arrGoCheckV{};
    std::array<Engine::GameObject*, 3> _arrGoCheckX{};
    std::array<Engine::Text*, 3> _arrTextLevel{};
    std::array<Engine::Image*, 3> _arrImageThumb{};
    Engine::Button* _buttonApply = nullptr;

    void VelqAwake() override;
    void SetData(const std::string& strCatId);
    void SetEquipment(const Table_CatRow& row, E_Equipment e);
};

}  // namespace Velqua
