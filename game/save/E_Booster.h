// The values of the timed boosters and perks of the player record, in the order of the record's booster list.
// They are stored by number inside the record and named in dumps, so their numbers never change.
#pragma once

#include <string_view>
#include <utility>

#include "game/shell/EnumTraits.h"

namespace Velqua {

enum class E_Booster : int {
    RARE_COIN = 0,
    SPEED_COIN = 1,
    LIFE_COIN = 2,
    RARE_IAP = 3,
    RARE_PLUS_IAP = 4,
    WITHER_BLOCK_IAP = 5
};

template <>
struct EnumTraits<E_Booster> {
    static constexpr std::pair<std::string_view, E_Booster> members[] = {
        {"RARE_COIN", E_Booster::RARE_COIN},         {"SPEED_COIN", E_Booster::SPEED_COIN},
        {"LIFE_COIN", E_Booster::LIFE_COIN},         {"RARE_IAP", E_Booster::RARE_IAP},
        {"RARE_PLUS_IAP", E_Booster::RARE_PLUS_IAP}, {"WITHER_BLOCK_IAP", E_Booster::WITHER_BLOCK_IAP},
    };
};

}  // namespace Velqua
