// The thirty cats that grow as fruits on the coin tree: their string ids, the weight
// of the random choice, the equipment levels that unlock them and their rarity. Also
// picks the cat of the rare-fruit booster.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/tables/Table_Base.h"
#include "game/tables/Table_stringtable.h"

namespace Velqua {

class TableManager;

struct Table_CatRow {
    std::string id;
    std::string name;
    const Table_stringtableRow* name_ref = nullptr;
    std::string description;
    const Table_stringtableRow* description_ref = nullptr;
    int price = 0;
    float probability = 0;
    // Minimum levels of speaker, water and fence, in this order.
    std::vector<int> required_level;
    int rarity = 0;
};

class Table_Cat : public Table_Base {
public:
    static constexpr const char* ASSET_NAME = "Cat";
    // Every cat needs exactly one minimum level per piece of equipment.
    static constexpr size_t REQUIRED_LEVEL_COUNT = 3;

    bool LoadData() override;
    bool LoadFromText(std::string_view text);
    void SetReference(const TableManager& tables);

    // A random cat, other than "OWO-01" and "OWO-02", whose equipment requirement the
    // player meets; every qualifying cat is equally likely. Empty (and an error logged)
    // when no cat qualifies.
    std::string GetRandomCatExclude1_2();

    // Whether the player's equipment meets a cat's requirement. The player record
    // installs its check here; without one every cat qualifies.
    using RequiredEquipmentCheck = std::function<bool(const std::string& catId)>;
    static void SetRequiredEquipmentCheck(RequiredEquipmentCheck check);

    InsertionOrderedMap<std::string, Table_CatRow> dicCatRow;

private:
    static RequiredEquipmentCheck& CurrentRequiredEquipmentCheck();

    std::optional<std::vector<const Table_CatRow*>> _listCatRarity;
};

}  // namespace Velqua
