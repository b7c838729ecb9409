/*
 * Loads the growth stages of the pot cat and answers two questions about them: what a stage grows
 * into, and which stages belong to a group. Stages form a tree through required_cat, which holds
 * the id of the parent stage. Both answers scan the rows in table order, so the order of the file
 * matters.
 */
#include "game/tables/Table_Cat_Pot.h"

#include "game/tables/TableManager.h"

namespace Velqua {

namespace {
constexpr const char* kTableName = "Table_Cat_Pot";
}

bool Table_Cat_Pot::LoadData() {
    return LoadAsset(kTableName, ASSET_NAME, [this](std::string_view text) { return LoadFromText(text); });
}

bool Table_Cat_Pot::LoadFromText(std::string_view text) {
    return ParseRows(kTableName, text, dicCat_PotRow, [](TableRowReader& r, Table_Cat_PotRow& row) {
        return r.String(0, "id", row.id) && r.String(1, "name", row.name) &&
               r.String(2, "description", row.description) && r.Int(3, "age", row.age) &&
               r.Int(4, "rarity", row.rarity) && r.String(5, "required_cat", row.required_cat) &&
               r.Int(6, "condition_score", row.condition_score) && r.Int(7, "group", row.group) &&
               r.Int(8, "price", row.price) && r.Int(9, "max_height", row.max_height) &&
               r.Int(10, "max_price", row.max_price);
    });
}

void Table_Cat_Pot::SetReference(const TableManager& tables) {
    for (auto& [id, row] : dicCat_PotRow) {
        row.name_ref = tables.GetstringtableRow(row.name);
        row.description_ref = tables.GetstringtableRow(row.description);
    }
}

const Table_Cat_PotRow* Table_Cat_Pot::GetNextCats(const std::string& id, float conditionScore) const {
    const Table_Cat_PotRow* last = nullptr;
    for (const auto& [rowId, row] : dicCat_PotRow) {
        if (row.required_cat != id) continue;
        // With children scored 30, 60 and 100 in that order, a score of 45 gives the 60 row and
        // 120 falls through to the 100 row. Listed as 100, 30, 60, the same 45 would give the 100
        // row, so keep siblings in ascending order.
        if (static_cast<float>(row.condition_score) >= conditionScore) return &row;
        last = &row;
    }
    return last;
}

const std::vector<std::string>& Table_Cat_Pot::GetCatsByGroup(int group) {
    _listGroup.clear();
    for (const auto& [id, row] : dicCat_PotRow) {
        if (row.group == group && row.age >= 2) _listGroup.push_back(id);
    }
    return _listGroup;
}

}  // namespace Velqua
