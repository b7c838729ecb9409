/*
 * Looks up single table rows and answers a missing one with a logged error and a neutral result.
 * Every lookup goes through Loaded, so tables that are still loading count as absent. Config and
 * Food can answer with nothing, which the caller must check, while the two value lookups fall back
 * to 0.
 */
#include "game/save/RecordTables.h"

#include "game/shell/Debug.h"
#include "game/tables/TableManager.h"

namespace Velqua {

const TableManager* RecordTables::Loaded() {
    TableManager* tables = TableManager::InstanceIfExists();
    return tables && tables->isLoadComplete() ? tables : nullptr;
}

std::optional<int> RecordTables::Config(const std::string& key) {
    const TableManager* tables = Loaded();
    // Handled apart from a missing key so that the log tells a read made too early from a gap in
    // the data.
    if (!tables) {
        Debug::LogError("Config \"" + key + "\" read before the tables are loaded");
        return std::nullopt;
    }
    const Table_ConfigRow* row = tables->GetConfigRow(key);
    if (!row) {
        Debug::LogError("Config \"" + key + "\" is missing from the table");
        return std::nullopt;
    }
    return row->value;
}

float RecordTables::EquipmentValue(E_Equipment eEquipment, int nLevel, bool allowMissing) {
    const TableManager* tables = Loaded();
    // The row is null when the tables are not loaded, when there is no equipment table, or when it
    // lacks this type and level; allowMissing silences the log for all three.
    const Table_EquipmentRow* row = tables && tables->GetEquipment()
                                        ? tables->GetEquipment()->GetRowByTypeLevel(eEquipment, nLevel)
                                        : nullptr;
    if (row) return row->value;
    if (!allowMissing)
        Debug::LogError("Equipment table has no row for " + std::string(EnumName(eEquipment)) + " level " +
                        std::to_string(nLevel) + "; its bonus counts as 0");
    return 0.0f;
}

const Table_FoodRow* RecordTables::Food(const std::string& id) {
    const TableManager* tables = Loaded();
    const Table_FoodRow* row = tables ? tables->GetFoodRow(id) : nullptr;
    if (!row) Debug::LogError("Food table has no row " + id);
    return row;
}

int RecordTables::BoosterValue(const std::string& id) {
    const TableManager* tables = Loaded();
    const Table_BoosterRow* row = tables ? tables->GetBoosterRow(id) : nullptr;
    if (!row) {
        Debug::LogError("Booster table has no row " + id + "; its value counts as 0");
        return 0;
    }
    return row->value;
}

}  // namespace Velqua
