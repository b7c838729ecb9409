// The sound effects. A value is the index of the effect's clip in the effect clip list,
// and its name is the clip's file name in the packaged Sound folder.
#pragma once

#include <string_view>
#include <utility>

#include "game/shell/EnumTraits.h"

namespace Velqua {

enum class E_SFX : int {
    NONE = -1,
    button = 0,
    parameter_up = 1,
    sfx_coin_fly = 2,
    sfx_coin_get = 3,
    sfx_drop = 4,
    sfx_growup = 5,
    sfx_growup_sound = 6,
    sfx_level_up = 7,
    sfx_medal = 8,
    sfx_nyan_click = 9,
    sfx_nyan_out = 10,
    sfx_ui_popup_open = 11,
};

template <>
struct EnumTraits<E_SFX> {
    static constexpr std::pair<std::string_view, E_SFX> members[] = {
        {"NONE", E_SFX::NONE},
        {"button", E_SFX::button},
        {"parameter_up", E_SFX::parameter_up},
        {"sfx_coin_fly", E_SFX::sfx_coin_fly},
        {"sfx_coin_get", E_SFX::sfx_coin_get},
        {"sfx_drop", E_SFX::sfx_drop},
        {"sfx_growup", E_SFX::sfx_growup},
        {"sfx_growup_sound", E_SFX::sfx_growup_sound},
        {"sfx_level_up", E_SFX::sfx_level_up},
        {"sfx_medal", E_SFX::sfx_medal},
        {"sfx_nyan_click", E_SFX::sfx_nyan_click},
        {"sfx_nyan_out", E_SFX::sfx_nyan_out},
        {"sfx_ui_popup_open", E_SFX::sfx_ui_popup_open},
    };
};

}  // namespace Velqua
