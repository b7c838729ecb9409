// The game's tuning numbers: integer values by string key (spawn and growth times,
// stat decay, cool-downs, upgrade prices, seed chances).
#pragma once

#include <string>
#include <string_view>

#include "game/tables/Table_Base.h"

namespace Velqua {

struct Table_ConfigRow {
    std::string id;
    int value = 0;
};

class Table_Config : public Table_Base {
public:
    static constexpr const char* ASSET_NAME = "Config";

    bool LoadData() override;
    bool LoadFromText(std::string_view text);

    InsertionOrderedMap<std::string, Table_ConfigRow> dicConfigRow;
};

}  // namespace Velqua
