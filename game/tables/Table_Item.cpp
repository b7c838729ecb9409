/*
 * Loads the booster screen's items into dicItemRow and resolves their name ids to string table
 * rows once both tables are filled.
 */
#include "game/tables/Table_Item.h"

#include "game/tables/TableManager.h"

namespace Velqua {

namespace {
constexpr const char* kTableName = "Table_Item";
}

bool Table_Item::LoadData() {
    return LoadAsset(kTableName, ASSET_NAME, [this](std::string_view text) { return LoadFromText(text); });
}

bool Table_Item::LoadFromText(std::string_view text) {
    return ParseRows(kTableName, text, dicItemRow, [](TableRowReader& r, Table_ItemRow& row) {
        // The reads stop at the first cell that does not convert, and that row is not added to the
        // table.
        return r.String(0, "id", row.id) && r.String(1, "type", row.type) && r.String(2, "name", row.name) &&
               r.Int(3, "price", row.price) && r.Int(4, "value", row.value) && r.Int(5, "time", row.time);
    });
}

void Table_Item::SetReference(const TableManager& tables) {
    for (auto& [id, row] : dicItemRow) row.name_ref = tables.GetstringtableRow(row.name);
}

}  // namespace Velqua
