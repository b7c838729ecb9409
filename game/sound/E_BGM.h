// The music tracks. A value is the index of the track's clip in the music clip list, and
// its name is the clip's file name in the packaged Sound folder.
#pragma once

#include <string_view>
#include <utility>

#include "game/shell/EnumTraits.h"

namespace Velqua {

enum class E_BGM : int { NONE = -1, bgm_cointree = 0, bgm_game = 1 };

template <>
struct EnumTraits<E_BGM> {
    static constexpr std::pair<std::string_view, E_BGM> members[] = {
        {"NONE", E_BGM::NONE}, {"bgm_cointree", E_BGM::bgm_cointree}, {"bgm_game", E_BGM::bgm_game}};
};

}  // namespace Velqua
