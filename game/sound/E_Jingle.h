// Jingles: short musical cues played over the music. This game has none, so the list of
// jingle clips stays empty.
#pragma once

#include <string_view>
#include <utility>

#include "game/shell/EnumTraits.h"

namespace Velqua {

enum class E_Jingle : int { NONE = -1 };

template <>
struct EnumTraits<E_Jingle> {
    static constexpr std::pair<std::string_view, E_Jingle> members[] = {{"NONE", E_Jingle::NONE}};
};

}  // namespace Velqua
