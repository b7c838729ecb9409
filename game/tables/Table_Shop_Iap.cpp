/*
 * Reads the coin packs into dicShop_IapRow by product id; the rows hold no references to other
 * tables, so loading is all the setup they need.
 */
#include "game/tables/Table_Shop_Iap.h"

namespace Velqua {

namespace {
constexpr const char* kTableName = "Table_Shop_Iap";
}

bool Table_Shop_Iap::LoadData() {
    return LoadAsset(kTableName, ASSET_NAME, [this](std::string_view text) { return LoadFromText(text); });
}

bool Table_Shop_Iap::LoadFromText(std::string_view text) {
    // Column 1 holds the designers' product title and is not read.
    return ParseRows(kTableName, text, dicShop_IapRow, [](TableRowReader& r, Table_Shop_IapRow& row) {
        // Cells are addressed by number, so inserting a column in the asset means renumbering the
        // reads after it.
        return r.String(0, "id", row.id) && r.Int(2, "iap_price_won", row.iap_price_won) &&
               r.Int(3, "coin_value", row.coin_value) && r.Int(4, "sale_rate", row.sale_rate) &&
               r.String(5, "sale_tag", row.sale_tag);
    });
}

}  // namespace Velqua
