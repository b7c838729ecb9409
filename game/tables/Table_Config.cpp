/*
 * Fills dicConfigRow with one integer per key; a value that does not convert to an integer stops
 * the load, leaving the keys read before it.
 */
#include "game/tables/Table_Config.h"

namespace Velqua {

namespace {
constexpr const char* kTableName = "Table_Config";
}

bool Table_Config::LoadData() {
    return LoadAsset(kTableName, ASSET_NAME, [this](std::string_view text) { return LoadFromText(text); });
}

bool Table_Config::LoadFromText(std::string_view text) {
    return ParseRows(kTableName, text, dicConfigRow, [](TableRowReader& r, Table_ConfigRow& row) {
        return r.String(0, "id", row.id) && r.Int(1, "value", row.value);
    });
}

}  // namespace Velqua
