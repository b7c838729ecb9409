// The values of the end times the player record keeps in standard seconds; only the food's is used. They are
// stored by number inside the record and named in dumps, so their numbers never change.
#pragma once

#include <string_view>
#include <utility>

#include "game/shell/EnumTraits.h"

namespace Velqua {

enum class E_GoalTime : int { FOOD = 0 };

template <>
struct EnumTraits<E_GoalTime> {
    static constexpr std::pair<std::string_view, E_GoalTime> members[] = {
        {"FOOD", E_GoalTime::FOOD},
    };
};

}  // namespace Velqua
