/*
 * Loads the foods into dicFoodRow, then links each to its name text in a second step that needs
 * the string table.
 */
#include "game/tables/Table_Food.h"

#include "game/tables/TableManager.h"

namespace Velqua {

namespace {
constexpr const char* kTableName = "Table_Food";
}

bool Table_Food::LoadData() {
    return LoadAsset(kTableName, ASSET_NAME, [this](std::string_view text) { return LoadFromText(text); });
}

bool Table_Food::LoadFromText(std::string_view text) {
    return ParseRows(kTableName, text, dicFoodRow, [](TableRowReader& r, Table_FoodRow& row) {
        return r.String(0, "id", row.id) && r.String(1, "type", row.type) && r.String(2, "name", row.name) &&
               r.Int(3, "price", row.price) && r.Int(4, "rarity", row.rarity) &&
               r.Float(5, "value", row.value) && r.Int(6, "time", row.time);
    });
}

void Table_Food::SetReference(const TableManager& tables) {
    // The loop writes into the stored rows themselves, so it has to be repeated after each load,
    // which replaces them with rows whose name_ref is null.
    for (auto& [id, row] : dicFoodRow) row.name_ref = tables.GetstringtableRow(row.name);
}

}  // namespace Velqua
