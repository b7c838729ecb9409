/*
 * Loads the cats, links them to their texts and draws a random one for which the installed
 * equipment check agrees. Loading rejects a row without exactly three required levels, so code
 * that reads the levels by position can rely on them. The check is shared by all Table_Cat objects
 * and is asked again on each draw, so a change in equipment counts from the next draw on.
 */
#include "game/tables/Table_Cat.h"

#include <utility>

#include "game/shell/Debug.h"
#include "game/shell/Utility.h"
#include "game/tables/TableManager.h"

namespace Velqua {

namespace {

constexpr const char* kTableName = "Table_Cat";

}  // namespace

Table_Cat::RequiredEquipmentCheck& Table_Cat::CurrentRequiredEquipmentCheck() {
    // Being a function-local static, the check is built on first use, so it can be installed
    // before any table exists.
    static RequiredEquipmentCheck check;
    return check;
}

void Table_Cat::SetRequiredEquipmentCheck(RequiredEquipmentCheck check) {
    CurrentRequiredEquipmentCheck() = std::move(check);
}

bool Table_Cat::LoadData() {
    return LoadAsset(kTableName, ASSET_NAME, [this](std::string_view text) { return LoadFromText(text); });
}

bool Table_Cat::LoadFromText(std::string_view text) {
    return ParseRows(kTableName, text, dicCatRow, [](TableRowReader& r, Table_CatRow& row) {
        if (!(r.String(0, "id", row.id) && r.String(1, "name", row.name) &&
              r.String(2, "description", row.description) && r.Int(3, "price", row.price) &&
              r.Float(4, "probability", row.probability) &&
              r.IntList(5, "required_level", row.required_level) && r.Int(6, "rarity", row.rarity))) {
            return false;
        }
        // The equipment check reads all three entries; a shorter list would be read
        // past its end the first time the cat is considered.
        if (row.required_level.size() != REQUIRED_LEVEL_COUNT) {
            // A cell with two levels, for example, ends the whole load with false; cats from
            // earlier rows stay in dicCatRow.
            r.Fail(
                5, "required_level",
                "needs 3 levels (speaker, water, fence), found " + std::to_string(row.required_level.size()));
            return false;
        }
        return true;
    });
}

void Table_Cat::SetReference(const TableManager& tables) {
    for (auto& [id, row] : dicCatRow) {
        row.name_ref = tables.GetstringtableRow(row.name);
        row.description_ref = tables.GetstringtableRow(row.description);
    }
}

std::string Table_Cat::GetRandomCatExclude1_2() {
    if (!_listCatRarity) _listCatRarity.emplace();
    std::vector<const Table_CatRow*>& list = *_listCatRarity;
    // The list holds pointers into dicCatRow, so it is rebuilt on each call and never carries rows
    // over from before a reload.
    list.clear();
    const RequiredEquipmentCheck& meets = CurrentRequiredEquipmentCheck();
    for (const auto& [id, row] : dicCatRow) {
        if (meets && !meets(id)) continue;
        if (id == "OWO-01" || id == "OWO-02") continue;
        list.push_back(&row);
    }
    if (list.empty()) {
        Debug::LogError("Table_Cat: no cat other than OWO-01 and OWO-02 meets the current equipment");
        return {};
    }
    // The shuffle alone decides the pick; probability and rarity play no part in it.
    Utility::ShuffleList(list);
    return list.front()->id;
}

}  // namespace Velqua
