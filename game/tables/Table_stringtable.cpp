#include "game/tables/Table_stringtable.h"

#include <utility>

namespace Velqua {

namespace {
constexpr const char* kTableName = "Table_stringtable";
}

Table_stringtableRow::LanguageSource& Table_stringtableRow::CurrentLanguageSource() {
    static LanguageSource source;
    return source;
}

void Table_stringtableRow::SetLanguageSource(LanguageSource source) {
    CurrentLanguageSource() = std::move(source);
}

const std::string& Table_stringtableRow::GetLocalString() const {
    const LanguageSource& source = CurrentLanguageSource();
    const int language = source ? source() : LANGUAGE_ENGLISH;
    return language == LANGUAGE_KOREAN ? Korean : English;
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
