/*
 * Parses booster rows by fixed column position into dicBoosterRow and, in a separate pass, points
 * each row at its name and description texts.
 */
#include "game/tables/Table_Booster.h"

#include "game/tables/TableManager.h"

namespace Velqua {

namespace {
constexpr const char* kTableName = "Table_Booster";
}

bool Table_Booster::LoadData() {
    return LoadAsset(kTableName, ASSET_NAME, [this](std::string_view text) { return LoadFromText(text); });
}

bool Table_Booster::LoadFromText(std::string_view text) {
    return ParseRows(kTableName, text, dicBoosterRow, [](TableRowReader& r, Table_BoosterRow& row) {
        return r.String(0, "id", row.id) && r.String(1, "name", row.name) &&
               r.String(2, "description", row.description) && r.String(3, "type", row.type) &&
               r.Int(4, "iap_price", row.iap_price) && r.Int(5, "coin_price", row.coin_price) &&
               r.Int(6, "is_ad", row.is_ad) && r.Int(7, "value", row.value) &&
               r.Int(8, "cooltime", row.cooltime);
    });
}

// Run this once the string table is filled too, and again after this table is reloaded:
// LoadFromText builds new rows whose name_ref and description_ref start out null.
void Table_Booster::SetReference(const TableManager& tables) {
    for (auto& [id, row] : dicBoosterRow) {
        row.name_ref = tables.GetstringtableRow(row.name);
        row.description_ref = tables.GetstringtableRow(row.description);
    }
}

}  // namespace Velqua
