/*
 * Loads the equipment levels and finds the row for a given piece and level by scanning, since the
 * map is keyed by row id and not by that pair.
 */
#include "game/tables/Table_Equipment.h"

namespace Velqua {

namespace {
constexpr const char* kTableName = "Table_Equipment";
}

bool Table_Equipment::LoadData() {
    return LoadAsset(kTableName, ASSET_NAME, [this](std::string_view text) { return LoadFromText(text); });
}

bool Table_Equipment::LoadFromText(std::string_view text) {
    return ParseRows(kTableName, text, dicEquipmentRow, [](TableRowReader& r, Table_EquipmentRow& row) {
        return r.String(0, "id", row.id) && r.String(1, "type", row.type) && r.Int(2, "price", row.price) &&
               r.Int(3, "level", row.level) && r.Float(4, "value", row.value) &&
               r.String(5, "required_cat", row.required_cat);
    });
}

const Table_EquipmentRow* Table_Equipment::GetRowByTypeLevel(E_Equipment eEquipment, int nLevel) const {
    const std::string_view type = EnumName(eEquipment);
    // An enumeration value without a name must stop here, otherwise it would match a row whose
    // type cell is empty.
    if (type.empty()) return nullptr;
    for (const auto& [id, row] : dicEquipmentRow) {
        if (row.type == type && row.level == nLevel) return &row;
    }
    return nullptr;
}

}  // namespace Velqua
