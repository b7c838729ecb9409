// The player record as JSON for the headless driver's dump: every stored member by its
// name, lists as arrays, dictionaries as objects keyed by the key's text (enumeration
// keys by name), nested classes as objects of their members, date-times as ISO 8601
// text that carries the kind, floats as numbers.
#pragma once

#include <nlohmann/json.hpp>

#include "game/save/CommonData.h"

namespace Velqua {

class PlayerRecordJson {
public:
    static nlohmann::json ToJson(const CommonData& data);
    // The current player's record, or an empty object before it is loaded.
    static nlohmann::json Current();
};

}  // namespace Velqua
