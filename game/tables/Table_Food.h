// The foods of the food screen: price, stars, rare bonus in percent while the food is
// active, and how many seconds it lasts.
#pragma once

#include <string>
#include <string_view>

#include "game/tables/Table_Base.h"
#include "game/tables/Table_stringtable.h"

namespace Velqua {

class TableManager;

struct Table_FoodRow {
    std::string id;
    std::string type;
    std::string name;
    const Table_stringtableRow* name_ref = nullptr;
    int price = 0;
    int rarity = 0;
    float value = 0;
    int time = 0;
};

class Table_Food : public Table_Base {
public:
    static constexpr const char* ASSET_NAME = "Food";

    bool LoadData() override;
    bool LoadFromText(std::string_view text);
    void SetReference(const TableManager& tables);

    InsertionOrderedMap<std::string, Table_FoodRow> dicFoodRow;
};

}  // namespace Velqua
