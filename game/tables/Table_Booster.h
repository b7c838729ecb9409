// Boosters and perks: the two store perks (faster growth, more height per tap), the
// advert boosters of the pot and the coin tree, and the stat guards sold in the shop.
#pragma once

#include <string>
#include <string_view>

#include "game/tables/Table_Base.h"
#include "game/tables/Table_stringtable.h"

namespace Velqua {

class TableManager;

struct Table_BoosterRow {
    std::string id;
    std::string name;
    const Table_stringtableRow* name_ref = nullptr;
    std::string description;
    const Table_stringtableRow* description_ref = nullptr;
    std::string type;
    int iap_price = 0;
    int coin_price = 0;
    int is_ad = 0;
    int value = 0;
    int cooltime = 0;
};

class Table_Booster : public Table_Base {
public:
    static constexpr const char* ASSET_NAME = "Booster";

    bool LoadData() override;
    bool LoadFromText(std::string_view text);
    void SetReference(const TableManager& tables);

    InsertionOrderedMap<std::string, Table_BoosterRow> dicBoosterRow;
};

}  // namespace Velqua
