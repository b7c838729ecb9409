// Items of the booster screen: the three coin boosters that act on the coin tree and
// the display rows of the two store products offered there.
#pragma once

#include <string>
#include <string_view>

#include "game/tables/Table_Base.h"
#include "game/tables/Table_stringtable.h"

namespace Velqua {

class TableManager;

struct Table_ItemRow {
    std::string id;
    std::string type;
    std::string name;
    const Table_stringtableRow* name_ref = nullptr;
    int price = 0;
    int value = 0;
    int time = 0;
};

class Table_Item : public Table_Base {
public:
    static constexpr const char* ASSET_NAME = "Item";

    bool LoadData() override;
    bool LoadFromText(std::string_view text);
    void SetReference(const TableManager& tables);

    InsertionOrderedMap<std::string, Table_ItemRow> dicItemRow;
};

}  // namespace Velqua
