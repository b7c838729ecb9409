// The care commands of the three stat popups: which stat kind a command belongs to,
// how it is paid for, and which stats it raises or lowers by how much.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/tables/Table_Base.h"
#include "game/tables/Table_stringtable.h"

namespace Velqua {

class TableManager;

struct Table_CommandRow {
    std::string id;
    std::string type;
    std::string buy_type;
    std::string name;
    const Table_stringtableRow* name_ref = nullptr;
    int price = 0;
    std::vector<std::string> plus_list;
    std::vector<int> plus_value;
    std::vector<std::string> minus_list;
    std::vector<int> minus_value;
    int height_value = 0;
};

class Table_Command : public Table_Base {
public:
    static constexpr const char* ASSET_NAME = "Command";

    bool LoadData() override;
    bool LoadFromText(std::string_view text);
    void SetReference(const TableManager& tables);

    InsertionOrderedMap<std::string, Table_CommandRow> dicCommandRow;
};

}  // namespace Velqua
