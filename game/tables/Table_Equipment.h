// One row per piece of equipment and level: the upgrade price from that level, the
// level's bonus in percent and the cat that must have been collected to upgrade.
#pragma once

#include <string>
#include <string_view>

#include "game/save/E_Equipment.h"
#include "game/tables/Table_Base.h"

namespace Velqua {

struct Table_EquipmentRow {
    std::string id;
    std::string type;
    int price = 0;
    int level = 0;
    float value = 0;
    std::string required_cat;
};

class Table_Equipment : public Table_Base {
public:
    static constexpr const char* ASSET_NAME = "Equipment";

    bool LoadData() override;
    bool LoadFromText(std::string_view text);

    // The first row, in table order, of that piece (type equal to the enumeration
    // name, case-sensitive) at that level; none when there is no such row.
    const Table_EquipmentRow* GetRowByTypeLevel(E_Equipment eEquipment, int nLevel) const;

    InsertionOrderedMap<std::string, Table_EquipmentRow> dicEquipmentRow;
};

}  // namespace Velqua
