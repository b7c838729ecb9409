// Base of the ten game tables. A table turns the comma-separated text of its asset
// into typed rows kept by id in file order; rows 0 and 1 of every file are headers and
// a row with an empty first cell is skipped.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "game/tables/CSVReader.h"
#include "game/tables/InsertionOrderedMap.h"
#include "game/tables/TableRowReader.h"

namespace Velqua {

class Table_Base {
public:
    virtual ~Table_Base() = default;

    // Reads the table's asset. False, with the reason logged, when the asset is missing
    // or a row does not fit the table; rows read before the fault stay in the dictionary.
    virtual bool LoadData() { return true; }

protected:
    // Gets the asset's text, hands it to parse and releases the asset again.
    static bool LoadAsset(std::string_view tableName, const std::string& assetName,
                          const std::function<bool(std::string_view text)>& parse);

    // Fills dic from text: fill(reader, row) reads one row's fields and says whether
    // they all converted. A later row with a known id replaces the earlier one in place.
    template <class Row, class Fill>
    static bool ParseRows(std::string_view tableName, std::string_view text,
                          InsertionOrderedMap<std::string, Row>& dic, Fill&& fill) {
        dic.clear();
        const std::vector<CSVReader::Row> rows = CSVReader::Read(text);
        for (size_t index = 2; index < rows.size(); ++index) {
            const CSVReader::Row& cells = rows[index];
            if (cells.empty() || cells[0].empty()) continue;
            Row row;
            TableRowReader reader(tableName, index, cells);
            if (!fill(reader, row)) return false;
            std::string id = row.id;
            dic.InsertOrAssign(id, std::move(row));
        }
        return true;
    }
};

}  // namespace Velqua
