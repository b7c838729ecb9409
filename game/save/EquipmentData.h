// One piece of garden equipment the player owns: the level bought (1 to 4) and the level
// the farm shows, which the player may set to any owned level.
#pragma once

#include "game/save/E_Equipment.h"
#include "game/shell/GameConfig.h"

namespace Velqua {

class EquipmentData {
public:
    EquipmentData() = default;
    explicit EquipmentData(E_Equipment eEquipment_) : eEquipment(eEquipment_) {}

    void Upgrade() {
        if (level >= GameConfig::EQUIPMENT_MAX_LEVEL) return;
        ++level;
        displayLevel = level;
    }

    E_Equipment eEquipment = E_Equipment::SPEAKER;
    int level = 1;
    int displayLevel = 1;
};

}  // namespace Velqua
