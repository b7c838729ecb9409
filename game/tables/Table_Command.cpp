/*
 * Loads the care commands and links each to its name text. The stats a command changes and their
 * amounts sit in parallel lists, and a row is accepted when every listed stat has an amount at the
 * same position.
 */
#include "game/tables/Table_Command.h"

#include "game/tables/TableManager.h"

namespace Velqua {

namespace {
constexpr const char* kTableName = "Table_Command";
}

bool Table_Command::LoadData() {
    return LoadAsset(kTableName, ASSET_NAME, [this](std::string_view text) { return LoadFromText(text); });
}

bool Table_Command::LoadFromText(std::string_view text) {
    return ParseRows(kTableName, text, dicCommandRow, [](TableRowReader& r, Table_CommandRow& row) {
        if (!(r.String(0, "id", row.id) && r.String(1, "type", row.type) &&
              r.String(2, "buy_type", row.buy_type) && r.String(3, "name", row.name) &&
              r.Int(4, "price", row.price) && r.StringList(5, "plus_list", row.plus_list) &&
              r.IntList(6, "plus_value", row.plus_value) && r.StringList(7, "minus_list", row.minus_list) &&
              r.IntList(8, "minus_value", row.minus_value) && r.Int(9, "height_value", row.height_value))) {
            return false;
        }
        // The stat popups read the amount of every listed stat by its position.
        if (row.plus_value.size() < row.plus_list.size()) {
            r.Fail(6, "plus_value", "has fewer amounts than plus_list has stats");
            return false;
        }
        if (row.minus_value.size() < row.minus_list.size()) {
            r.Fail(8, "minus_value", "has fewer amounts than minus_list has stats");
            return false;
        }
        return true;
    });
}

void Table_Command::SetReference(const TableManager& tables) {
    // References are filled in after parsing because the lookup needs the string table's rows; a
    // reload of the commands resets them to null.
    for (auto& [id, row] : dicCommandRow) row.name_ref = tables.GetstringtableRow(row.name);
}

}  // namespace Velqua
