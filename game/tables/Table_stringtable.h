// The localized string table: one row per text id with a Korean, an English and a
// Japanese text. Every text the player reads is looked up here; the game shows the
// Korean text on a Korean device and the English one everywhere else.
#pragma once

#include <string>
#include <string_view>

#include "game/tables/Table_Base.h"

namespace Velqua {

struct Table_stringtableRow {
    std::string id;
    std::string Korean;
    std::string English;
    std::string Japanese;

    // Ids the code names directly.
    static constexpr const char* OK = "1";
    static constexpr const char* CANCEL = "2";
    static constexpr const char* RETRY = "3";
    static constexpr const char* PURCHASE_NOT_AVAILABLE = "120000";
    static constexpr const char* PURCHASE_NOT_INITIALIZE = "120001";
    static constexpr const char* PURCHASE_EXCEPTION = "120002";
    static constexpr const char* PURCHASE_UPLOADED_INCORRECT = "120003";
    static constexpr const char* PURCHASE_BILLING_DISABLED = "120004";
    static constexpr const char* PURCHASE_NO_PRODUCT = "120005";
    static constexpr const char* PURCHASE_RETRY_AGAIN = "120006";
    static constexpr const char* PURCHASE_RETRY_COMPLETE = "120007";
    static constexpr const char* PURCHASE_DUPLICATION_TRANSACTION = "120008";
    static constexpr const char* PURCHASE_LOGIN_AT_DEVICE = "120009";
    static constexpr const char* PURCHASE_CANCEL = "120010";
    static constexpr const char* NETWORK_ERROR = "130000";

    // The Korean text when the current language is Korean, the English one for every
    // other language (the Japanese column is kept but not shown).
    const std::string& GetLocalString() const;
};

class Table_stringtable : public Table_Base {
public:
    static constexpr const char* ASSET_NAME = "stringtable";

    bool LoadData() override;
    bool LoadFromText(std::string_view text);

    InsertionOrderedMap<std::string, Table_stringtableRow> dicstringtableRow;
};

}  // namespace Velqua
