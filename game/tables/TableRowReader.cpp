/*
 * Turns the text cells of one table row into typed values and reports what does not fit. Each
 * typed read fetches its cell through Cell, converts it with a static parser and writes the output
 * only on success. A failure is logged through Fail with its place in the table and returned as
 * false. The parsers keep no state and do not log, so they can also be used without a reader.
 */
#include "game/tables/TableRowReader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "game/shell/Debug.h"

namespace Velqua {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Plain comparison, because std::isdigit is undefined for negative char values, which bytes of
// non-ASCII text can be.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Error texts quote the cell; a huge or multi-line cell is cut so the log stays readable.
std::string Quote(std::string_view cell) {
    constexpr size_t kMax = 60;
    // Cut before line breaks are replaced, so at most 60 characters are copied. A cell of 75 shows
    // its first 60 and then "...".
    std::string shown(cell.substr(0, kMax));
    for (char& c : shown)
        if (c == '\n' || c == '\r') c = ' ';
    if (cell.size() > kMax) shown += "...";
    return "\"" + shown + "\"";
}

}  // namespace

// The reader keeps a view of the name and a reference to the cells, so both must outlive it.
TableRowReader::TableRowReader(std::string_view tableName, size_t rowIndex,
                               const std::vector<std::string>& cells)
    : _tableName(tableName), _rowIndex(rowIndex), _cells(cells) {}

std::optional<int> TableRowReader::ParseInt(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Empty, blank and sign-only cells end here, so a missing number is an error and not a zero.
    if (text.empty()) return std::nullopt;
    // Only digits may follow the sign: "1.0", "- 5" and "1 000" are all refused.
    for (char c : text)
        if (!IsDigit(c)) return std::nullopt;
    // Accumulate as a negative number so that the most negative int fits.
    long long value = 0;
    // The limit is 2147483648, one above the largest int, because that magnitude is valid with a
    // minus sign.
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (char c : text) {
        value = value * 10 + (c - '0');
        // Checked after every digit, so value stays far below the long long range however long the
        // cell is.
        if (value > kLimit) return std::nullopt;
    }
    if (negative) value = -value;
    // With the sign applied, "-2147483648" passes and "2147483648" is refused.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<float> TableRowReader::ParseFloat(std::string_view text) {
    text = Trim(text);
    std::string_view body = text;
    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    // Only plain decimal notation: no "inf", "nan", hex floats or a second sign.
    size_t i = 0, digits = 0;
    while (i < body.size() && IsDigit(body[i])) ++i, ++digits;
    // Digits on both sides of the point share one count, so "5." and ".5" are accepted and a lone
    // "." is not.
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && IsDigit(body[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        // An exponent needs a digit of its own: "1e-3" passes, "1e" and "1e+" do not.
        size_t e = i + 1;
        if (e < body.size() && (body[e] == '+' || body[e] == '-')) ++e;
        size_t expDigits = 0;
        while (e < body.size() && IsDigit(body[e])) ++e, ++expDigits;
        if (expDigits == 0) return std::nullopt;
        i = e;
    }
    // Whatever is left over makes the cell invalid, so "1.5f" and "1,5" are refused instead of
    // being read as 1.5 and 1.
    if (i != body.size()) return std::nullopt;
    float value = 0;
    // from_chars takes no leading '+', and needs a digit before a leading '.'.
    std::string normal = (!body.empty() && body.front() == '.') ? "0" + std::string(body) : std::string(body);
    auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    // A number outside the float range, such as "1e50", is refused here.
    if (ec != std::errc() || end != normal.data() + normal.size() || !std::isfinite(value))
        return std::nullopt;
    // The sign was removed before conversion and is put back here: "-.5" is converted as "0.5" and
    // returned as -0.5.
    return negative ? -value : value;
}

std::vector<std::string> TableRowReader::SplitList(std::string_view text) {
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    size_t start = 0;
    // Each comma ends one piece and the rest after the last comma is a piece too, so "1,,2," gives
    // "1", "", "2" and "".
    while (true) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            break;
        }
        pieces.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return pieces;
}

void TableRowReader::Fail(size_t column, std::string_view field, std::string_view problem) {
    std::string text(_tableName);
    // Gives a line such as: Table_Item: row 7, column 3 (price): "abc" is not an integer.
    text += ": row " + std::to_string(_rowIndex) + ", column " + std::to_string(column) + " (" +
            std::string(field) + "): " + std::string(problem);
    Debug::LogError(text);
}

void TableRowReader::FailCell(size_t column, std::string_view field, std::string_view cell,
                              std::string_view expected) {
    Fail(column, field, Quote(cell) + " is not " + std::string(expected));
}

// Null means the fault has already been logged, so callers just return false. Otherwise the
// pointer refers to the row's own cell and lives as long as the row.
const std::string* TableRowReader::Cell(size_t column, std::string_view field) {
    if (column < _cells.size()) return &_cells[column];
    Fail(column, field, "missing, the row has only " + std::to_string(_cells.size()) + " cells");
    return nullptr;
}

bool TableRowReader::String(size_t column, std::string_view field, std::string& out) {
    const std::string* cell = Cell(column, field);
    if (!cell) return false;
    // Copied as it stands: white space is kept and an empty cell is a valid string.
    out = *cell;
    return true;
}

bool TableRowReader::Int(size_t column, std::string_view field, int& out) {
    const std::string* cell = Cell(column, field);
    if (!cell) return false;
    auto value = ParseInt(*cell);
    if (!value) {
        FailCell(column, field, *cell, "an integer");
        return false;
    }
    out = *value;
    return true;
}

bool TableRowReader::Float(size_t column, std::string_view field, float& out) {
    const std::string* cell = Cell(column, field);
    if (!cell) return false;
    auto value = ParseFloat(*cell);
    if (!value) {
        FailCell(column, field, *cell, "a number");
        return false;
    }
    out = *value;
    return true;
}

bool TableRowReader::IntList(size_t column, std::string_view field, std::vector<int>& out) {
    const std::string* cell = Cell(column, field);
    if (!cell) return false;
    // Collected separately so that out keeps its old content when a later piece fails. An empty
    // cell gives an empty list, but "1,,2" fails because its middle piece is no integer.
    std::vector<int> values;
    for (const std::string& piece : SplitList(*cell)) {
        auto value = ParseInt(piece);
        if (!value) {
            FailCell(column, field, *cell, "a list of integers");
            return false;
        }
        values.push_back(*value);
    }
    out = std::move(values);
    return true;
}

bool TableRowReader::StringList(size_t column, std::string_view field, std::vector<std::string>& out) {
    const std::string* cell = Cell(column, field);
    if (!cell) return false;
    // Pieces are not trimmed, so "a, b" gives "a" and " b".
    out = SplitList(*cell);
    return true;
}

}  // namespace Velqua
