// Reads the typed fields of one table row out of its cells, by column position.
// Any cell that does not convert, or a column the row is too short for, is logged as
// an error naming the table, the row index and the column, and the read reports false
// so the table's load can stop there.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Velqua {

class TableRowReader {
public:
    // rowIndex counts from 0 over all rows of the file, the two header rows included.
    TableRowReader(std::string_view tableName, size_t rowIndex, const std::vector<std::string>& cells);

    bool String(size_t column, std::string_view field, std::string& out);
    bool Int(size_t column, std::string_view field, int& out);
    bool Float(size_t column, std::string_view field, float& out);
    bool IntList(size_t column, std::string_view field, std::vector<int>& out);
    bool StringList(size_t column, std::string_view field, std::vector<std::string>& out);

    // Logs a fault of the row's data that the cell conversions cannot see.
    void Fail(size_t column, std::string_view field, std::string_view problem);

    // A decimal integer: optional sign, white space around it allowed, 32-bit range.
    static std::optional<int> ParseInt(std::string_view text);
    // A decimal number with '.' as the decimal point and an optional exponent.
    static std::optional<float> ParseFloat(std::string_view text);
    // The pieces between commas, empty ones kept; an empty cell is an empty list.
    static std::vector<std::string> SplitList(std::string_view text);

private:
    const std::string* Cell(size_t column, std::string_view field);
    void FailCell(size_t column, std::string_view field, std::string_view cell, std::string_view expected);

    std::string_view _tableName;
    size_t _rowIndex;
    const std::vector<std::string>& _cells;
};

}  // namespace Velqua
