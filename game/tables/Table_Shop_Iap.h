// The coin packs sold for real money, by store product id, with the coins each grants.
#pragma once

#include <string>
#include <string_view>

#include "game/tables/Table_Base.h"

namespace Velqua {

struct Table_Shop_IapRow {
    std::string id;
    int iap_price_won = 0;
    int coin_value = 0;
    int sale_rate = 0;
    std::string sale_tag;
};

class Table_Shop_Iap : public Table_Base {
public:
    static constexpr const char* ASSET_NAME = "Shop_Iap";

    bool LoadData() override;
    bool LoadFromText(std::string_view text);

    InsertionOrderedMap<std::string, Table_Shop_IapRow> dicShop_IapRow;
};

}  // namespace Velqua
