/*
 * Loads the texts that the other tables' rows point to and picks the one to show for the current
 * language.
 */
#include "game/tables/Table_stringtable.h"

#include "game/tables/LocalizationManager.h"

namespace Velqua {

namespace {
constexpr const char* kTableName = "Table_stringtable";
}

const std::string& Table_stringtableRow::GetLocalString() const {
    // The language is asked for on each call, so a change shows at the next call. The result
    // refers to the row's own string and must not outlive the row.
    const bool korean =
        LocalizationManager::Instance().GetCurrentLanguage() == Engine::SystemLanguage::Korean;
    return korean ? Korean : English;
}

bool Table_stringtable::LoadData() {
    return LoadAsset(kTableName, ASSET_NAME, [this](std::string_view text) { return LoadFromText(text); });
}

bool Table_stringtable::LoadFromText(std::string_view text) {
    return ParseRows(kTableName, text, dicstringtableRow, [](TableRowReader& r, Table_stringtableRow& row) {
        return r.String(0, "id", row.id) && r.String(1, "Korean", row.Korean) &&
               r.String(2, "English", row.English) && r.String(3, "Japanese", row.Japanese);
    });
}

}  // namespace Velqua
