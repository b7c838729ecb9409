/*
 * Holds CSVReader to its dialect with small literal texts. Named cases run through Read and are
 * compared as whole tables of cells, so a missing or extra row fails too. Two plain tests call
 * ReadCSV and ParseCSVline directly, for the separator argument and for the position that carries
 * over from one row to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/tables/CSVReader.h"

using Velqua::CSVReader;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct CsvCase {
    const char* name;
    std::string text;
    Rows expected;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const CsvCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvRules : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvRules, ReadGivesTheExpectedCells) {
    const CsvCase& c = GetParam();
    EXPECT_EQ(CSVReader::Read(c.text), c.expected);
}

// The dialect's corner cases: these are the ones a hand-written or RFC 4180 reader
// gets wrong, and the content files depend on each of them.
INSTANTIATE_TEST_SUITE_P(
    Dialect, CsvRules,
    ::testing::Values(
        CsvCase{"EmptyText", "", {}}, CsvCase{"PlainCells", "a,b,c\n", {{"a", "b", "c"}}},
        CsvCase{"QuotedSeparator", "\"a,b\",c\n", {{"a,b", "c"}}},
        CsvCase{"DoubledQuotesBeforeTheClosingQuote", "\"a,\"\"b\"\"\"\n", {{"a,\"b\""}}},
        CsvCase{"JustTwoQuotesIsOneQuote", "x,\"\",y\n", {{"x", "\"", "y"}}},
        CsvCase{"BackslashNIsALineFeed", "a\\nb,c\n", {{"a\nb", "c"}}},
        CsvCase{"QuotedRealLineFeed", "\"line1\nline2\",z\nnext\n", {{"line1\nline2", "z"}, {"next"}}},
        CsvCase{"CrLfAndLoneCrReadAsLf", "a,b\r\nc\rd\n", {{"a", "b"}, {"c"}, {"d"}}},
        CsvCase{"EmptyLineIsOneEmptyCell", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        CsvCase{"TrailingSeparatorWithoutLineFeedAddsNoCell", "a,b,", {{"a", "b"}}},
        CsvCase{"TrailingSeparatorWithLineFeedAddsAnEmptyCell", "a,b,\n", {{"a", "b", ""}}},
        CsvCase{"LastLineWithoutLineFeed", "a\nb,c", {{"a"}, {"b", "c"}}},
        CsvCase{"SpacesAreKept", " a , b \n", {{" a ", " b "}}},
        CsvCase{"QuotesInsideAnUnquotedCellArePaired", "a\"\"b\n", {{"a\"b"}}},
        CsvCase{"UnclosedQuoteRunsToTheEnd", "\"a,b\nc", {{"\"a,b\nc"}}},
        CsvCase{"PartlyQuotedCellKeepsItsText", "x\"y,z\"w,v\n", {{"x\"y,z\"w", "v"}}}),
    [](const ::testing::TestParamInfo<CsvCase>& p) { return std::string(p.param.name); });

TEST(CsvReader, ReadCsvTakesAnySeparatorAndLeavesCarriageReturns) {
    // With ';' as separator the comma is plain text, and the carriage return stays in the last
    // cell, while Read turns it into a line end.
    EXPECT_EQ(CSVReader::ReadCSV("a;b,c\r\n", ';'), (Rows{{"a", "b,c\r"}}));
}

TEST(CsvReader, ParseCsvLineMovesThePositionPastTheRow) {
    const std::string text = "a,b\nc\n";
    size_t position = 0;
    EXPECT_EQ(CSVReader::ParseCSVline(text, position, ','), (std::vector<std::string>{"a", "b"}));
    // "a,b" and its line feed take four characters, so 4 is the index of "c".
    EXPECT_EQ(position, 4u);
    EXPECT_EQ(CSVReader::ParseCSVline(text, position, ','), (std::vector<std::string>{"c"}));
    EXPECT_EQ(position, text.size());
    // A position past the end reads nothing rather than running off the text.
    position = 100;
    EXPECT_TRUE(CSVReader::ParseCSVline(text, position, ',').empty());
}

}  // namespace
