// A timed booster of the player: it lasts until its goal time, in standard seconds
// (seconds since 1 January 2020, local time); 0 means it was never used.
#pragma once

#include "game/save/E_Booster.h"

namespace Velqua {

class BoosterData {
public:
    BoosterData() = default;
    explicit BoosterData(E_Booster eBooster_) : eBooster(eBooster_) {}

    void AddTime(int nSeconds) { goalTime += nSeconds; }
    int GetRemainTime() const;
    bool IsExist() const { return GetRemainTime() > 0; }

    int goalTime = 0;
    E_Booster eBooster = E_Booster::RARE_COIN;
};

}  // namespace Velqua
