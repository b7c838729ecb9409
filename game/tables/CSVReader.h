// Splits the comma-separated text of the game tables into rows of cells. The quoting
// is the tables' own dialect, not RFC 4180: doubled quotes are undone before the
// enclosing quotes are dropped, a backslash-n pair becomes a line feed, and a cell is
// only closed at the end of the text when it holds a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Velqua {

class CSVReader {
public:
    using Row = std::vector<std::string>;

    // Rows of a text asset, separator ','; CR LF and lone CR read as LF.
    static std::vector<Row> Read(std::string_view data);

    // Rows of text with any separator, line ends taken as they are.
    static std::vector<Row> ReadCSV(std::string_view Text, char Separator);

    // Reads the row that starts at iStart and moves iStart past it.
    static Row ParseCSVline(std::string_view Line, size_t& iStart, char Separator);

    // Closes the cell running from iWordStart up to iEnd (exclusive), unescapes it and
    // appends it; the next cell starts after the closing character.
    static void AddCSVtoken(Row& list, std::string_view Line, size_t iEnd, size_t& iWordStart);
};

}  // namespace Velqua
