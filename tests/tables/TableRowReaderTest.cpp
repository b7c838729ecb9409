/*
 * Checks how the text of a single table cell becomes an integer, a float or a list, mostly through
 * tables of input and expected result. The parse functions return an empty optional for text they
 * reject, while the reader's list method returns false and leaves its output untouched.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/tables/TableRowReader.h"

namespace Velqua {
namespace {

struct IntCase {
    std::string text;
    std::optional<int> expected;
};

TEST(TableCells, IntegersAllowSignAndSurroundingBlanksOnly) {
    // An empty pair of braces means rejected, which is different from a parsed 0. Both ends of the
    // int range are accepted and the next number beyond either is not, so an overflowing value is
    // refused instead of wrapped or clamped.
    const std::vector<IntCase> cases = {
        {"42", 42},
        {" 42 ", 42},
        {"\t-7", -7},
        {"+3", 3},
        {"-2147483648", -2147483648LL},
        {"2147483647", 2147483647},
        {"2147483648", {}},
        {"-2147483649", {}},
        {"", {}},
        {" ", {}},
        {"1.5", {}},
        {"1e3", {}},
        {"4 2", {}},
        {"0x10", {}},
        {"--1", {}},
        {"+", {}},
        {"12a", {}},
        {"99999999999999999999", {}},
    };
    for (const IntCase& c : cases) {
        EXPECT_EQ(TableRowReader::ParseInt(c.text), c.expected) << "\"" << c.text << "\"";
    }
}

struct FloatCase {
    std::string text;
    std::optional<float> expected;
};

TEST(TableCells, FloatsUseAPointAndRejectEverythingElse) {
    // The expected values are exact in binary, so comparing with == works. 1e40 is a valid number
    // but lies beyond the float range of about 3.4e38, so it is rejected rather than turned into
    // infinity.
    const std::vector<FloatCase> cases = {
        {"1.5", 1.5f}, {" 2 ", 2.0f},   {"-0.25", -0.25f}, {"+4", 4.0f}, {".5", 0.5f},
        {"5.", 5.0f},  {"1e3", 1000.f}, {"2.5E-1", 0.25f}, {"1,5", {}},  {"", {}},
        {"abc", {}},   {"nan", {}},     {"inf", {}},       {"1e", {}},   {"1e40", {}},
        {".", {}},     {"1.2.3", {}},   {"0x1p3", {}},     {"- 1", {}},
    };
    for (const FloatCase& c : cases) {
        EXPECT_EQ(TableRowReader::ParseFloat(c.text), c.expected) << "\"" << c.text << "\"";
    }
}

TEST(TableCells, ListsKeepEmptyPiecesButAnEmptyCellIsAnEmptyList) {
    EXPECT_EQ(TableRowReader::SplitList("A,B"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(TableRowReader::SplitList("A,,B,"), (std::vector<std::string>{"A", "", "B", ""}));
    EXPECT_EQ(TableRowReader::SplitList(" A"), (std::vector<std::string>{" A"}));
    EXPECT_TRUE(TableRowReader::SplitList("").empty());

    std::vector<std::string> cells = {"x", "1, 2,3", "1,,2"};
    TableRowReader reader("Table_Test", 7, cells);
    std::vector<int> values;
    // Blanks around a piece are ignored as in a single integer cell, so "1, 2,3" gives 1, 2, 3.
    EXPECT_TRUE(reader.IntList(1, "list", values));
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
    // An empty piece inside a list is not a number.
    EXPECT_FALSE(reader.IntList(2, "list", values));
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3})) << "a failed read leaves the field alone";
}

}  // namespace
}  // namespace Velqua
