// The three pieces of garden equipment. Their names are also the type values of the
// equipment table, so the name of a value finds its rows.
#pragma once

#include <string_view>
#include <utility>

#include "game/shell/EnumTraits.h"

namespace Velqua {

enum class E_Equipment : int { SPEAKER = 0, WATER = 1, FENCE = 2 };

template <>
struct EnumTraits<E_Equipment> {
    static constexpr std::pair<std::string_view, E_Equipment> members[] = {
        {"SPEAKER", E_Equipment::SPEAKER}, {"WATER", E_Equipment::WATER}, {"FENCE", E_Equipment::FENCE}};
};

}  // namespace Velqua
