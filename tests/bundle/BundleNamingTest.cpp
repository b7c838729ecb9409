/*
 * Checks the naming rules shared by bundles, entries and logs with tables of inputs and expected
 * answers. Failure messages for names and entry paths pass through QuoteForLog, which makes
 * control bytes visible.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/bundle/BundleNaming.h"

namespace Velqua::Engine {
namespace {

TEST(BundleNamingTest, PlainNames) {
    // Names are std::string because a zero byte would end a C string early: "ta\0ble" needs its
    // explicit length of 6. The two long names show that the length limit itself is still allowed.
    struct Case {
        std::string name;
        bool plain;
    } cases[] = {
        {"table", true},
        {"Config.csv", true},
        {"stringtable", true},
        {"a-b_c.1", true},
        {"\xeb\xac\xb8\xec\x9e\x90", true},  // UTF-8 text is fine
        {std::string(MAX_PLAIN_NAME_LENGTH, 'a'), true},
        {std::string(MAX_PLAIN_NAME_LENGTH + 1, 'a'), false},
        {"", false},
        {".", false},
        {"..", false},
        {"a..b", false},
        {"../table", false},
        {"/etc/passwd", false},
        {"dir/table", false},
        {"dir\\table", false},
        {"C:\\table", false},
        {std::string("ta\0ble", 6), false},
        {"line\nbreak", false},
        {"tab\tname", false},
        {"del\x7f", false},
    };
    for (auto& c : cases) EXPECT_EQ(IsPlainName(c.name), c.plain) << QuoteForLog(c.name);
}

TEST(BundleNamingTest, SafeEntryPaths) {
    // Separators may only stand between non-empty parts. The last case is two halves plus a slash,
    // which for an even limit is one character too long.
    struct Case {
        std::string path;
        bool safe;
    } cases[] = {
        {"Assets/VelqProject/WorkAssets/TextAssets/v1/Table/Config.csv", true},
        {"Config.csv", true},
        {"", false},
        {"/Config.csv", false},
        {"a//b.csv", false},
        {"a/b/", false},
        {"a/../b.csv", false},
        {"../b.csv", false},
        {"./b.csv", false},
        {"a\\b.csv", false},
        {std::string("a/b\0.csv", 8), false},
        {std::string(MAX_ENTRY_PATH_LENGTH / 2, 'a') + "/" + std::string(MAX_ENTRY_PATH_LENGTH / 2, 'b'),
         false},
    };
    for (auto& c : cases) EXPECT_EQ(IsSafeEntryPath(c.path), c.safe) << QuoteForLog(c.path);
}

// Asset names are the last path part cut at its first '.', as the loaders cut them.
TEST(BundleNamingTest, AssetNameOfPath) {
    // Only dots after the last slash count, so "a.b/c" keeps "c". The first dot cuts, so
    // "b.tar.gz" gives "b" and ".hidden" gives an empty name.
    struct Case {
        std::string path, name;
    } cases[] = {
        {"Assets/VelqProject/WorkAssets/TextAssets/v1/Table/Config.csv", "Config"},
        {"Table/Cat_Pot.csv", "Cat_Pot"},
        {"a/b.tar.gz", "b"},
        {"noextension", "noextension"},
        {"a/.hidden", ""},
        {"a.b/c", "c"},
    };
    for (auto& c : cases) EXPECT_EQ(AssetNameOfPath(c.path), c.name) << c.path;
}

TEST(BundleNamingTest, QuoteForLogShowsControlBytesAndBoundsLength) {
    // The length 5 keeps the zero byte in the input. Both control bytes come out as two hex
    // digits.
    EXPECT_EQ(QuoteForLog(std::string("a\nb\0c", 5)), "\"a\\x0ab\\x00c\"");
    // The bound covers the quoted result, so a huge name can't flood a log line.
    EXPECT_LT(QuoteForLog(std::string(100000, 'x')).size(), 200u);
}

}  // namespace
}  // namespace Velqua::Engine
