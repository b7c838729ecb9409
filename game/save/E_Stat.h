// The values of the three care stats of the cat growing in the pot. They are stored by number inside the
// record and named in dumps, so their numbers never change.
#pragma once

#include <string_view>
#include <utility>

#include "game/shell/EnumTraits.h"

namespace Velqua {

enum class E_Stat : int { HAPPINESS = 0, FULLNESS = 1, HEALTH = 2 };

template <>
struct EnumTraits<E_Stat> {
    static constexpr std::pair<std::string_view, E_Stat> members[] = {
        {"HAPPINESS", E_Stat::HAPPINESS},
        {"FULLNESS", E_Stat::FULLNESS},
        {"HEALTH", E_Stat::HEALTH},
    };
};

}  // namespace Velqua
