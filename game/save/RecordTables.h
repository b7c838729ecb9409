// The table values the player record's arithmetic reads: configuration numbers by key,
// equipment bonuses by level, the active food and the booster perks. A missing table
// or row is a fault of the data; it is logged and answered with a safe value so the
// record never works on a row that is not there.
#pragma once

#include <optional>
#include <string>

#include "game/save/E_Equipment.h"

namespace Velqua {

class TableManager;
struct Table_FoodRow;

class RecordTables {
public:
    // The loaded tables, or none while they are not loaded.
    static const TableManager* Loaded();
    // The configuration value; none (and an error logged) when it is missing.
    static std::optional<int> Config(const std::string& key);
    // The percentage bonus of that equipment at that level; 0 (and an error logged
    // unless allowMissing) when the table has no such row.
    static float EquipmentValue(E_Equipment eEquipment, int nLevel, bool allowMissing = false);
    static const Table_FoodRow* Food(const std::string& id);
    // The value column of a booster row; 0 (logged) when missing.
    static int BoosterValue(const std::string& id);
};

}  // namespace Velqua
