/*
 * Checks a catalogue of bundles, each with a name, a hash and direct dependencies, as it is filled
 * by Add, looked up, and carried through its two stored forms. ToText and Parse make one round
 * trip; ToManageFile and FromManageFile make the other, with the catalogue as an asset inside a
 * BundleArchive. Add is strict and turns a faulty bundle down whole, while Parse refuses only a
 * document that is wrong as a whole and otherwise drops or repairs single entries, logging what it
 * did.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/bundle/BundleArchive.h"
#include "engine/bundle/BundleArchiveWriter.h"
#include "engine/bundle/BundleCatalogue.h"
#include "engine/core/Log.h"

namespace Velqua::Engine {
namespace {

// A hash is written as 32 hex digits, so H('3') is the digit 3 repeated 32 times and is easy to
// tell from the others.
Hash128 H(char digit) {
    return Hash128::Parse(std::string(32, digit));
}

// json depends on table before table is added, so Add must not demand that a dependency is already
// listed. The chain json, table, string also lets a lookup show whether it stops at direct
// dependencies.
BundleCatalogue Sample() {
    BundleCatalogue c;
    EXPECT_TRUE(c.Add({"json", H('1'), {"table"}}));
    EXPECT_TRUE(c.Add({"string", H('2'), {}}));
    EXPECT_TRUE(c.Add({"table", H('3'), {"string"}}));
    return c;
}

// Order counts, as bundles are compared by position. The ASSERT on the sizes leaves this helper
// before the loop could index past the end of b; the calling test goes on.
void ExpectSame(const BundleCatalogue& a, const BundleCatalogue& b) {
    ASSERT_EQ(a.Bundles().size(), b.Bundles().size());
    for (size_t i = 0; i < a.Bundles().size(); ++i) {
        EXPECT_EQ(a.Bundles()[i].name, b.Bundles()[i].name);
        EXPECT_EQ(a.Bundles()[i].hash, b.Bundles()[i].hash);
        EXPECT_EQ(a.Bundles()[i].dependencies, b.Bundles()[i].dependencies);
    }
}

class BundleCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { PlatformLog::SetEcho(false); }
    void TearDown() override { PlatformLog::SetEcho(true); }
};

TEST_F(BundleCatalogueTest, LooksUpBundlesLikeTheLoaders) {
    BundleCatalogue c = Sample();
    EXPECT_EQ(c.GetAllAssetBundles(), (std::vector<std::string>{"json", "string", "table"}));
    EXPECT_EQ(c.GetAssetBundleHash("table"), H('3'));
    EXPECT_EQ(c.GetAssetBundleHash("Table"), H('3'));
    // An unknown bundle is not an error: it gives a zero hash and, below, an empty list. For json
    // only table is returned, not string, which table needs.
    EXPECT_TRUE(c.GetAssetBundleHash("sound").IsZero());
    EXPECT_EQ(c.GetDirectDependencies("json"), std::vector<std::string>{"table"});
    EXPECT_TRUE(c.GetDirectDependencies("sound").empty());
}

TEST_F(BundleCatalogueTest, TextAndManageFileRoundTripInOrder) {
    BundleCatalogue c = Sample();
    std::optional<BundleCatalogue> parsed = BundleCatalogue::Parse(c.ToText());
    ASSERT_TRUE(parsed);
    ExpectSame(c, *parsed);
    EXPECT_EQ(parsed->ToText(), c.ToText());

    std::optional<std::vector<uint8_t>> manage = c.ToManageFile();
    ASSERT_TRUE(manage);
    EXPECT_EQ(manage, c.ToManageFile());  // same catalogue, same bytes
    auto archive = BundleArchive::OpenBytes(std::span<const uint8_t>(*manage));
    ASSERT_NE(archive, nullptr);
    // The manage file is an ordinary bundle archive with a single asset, and FromManageFile looks
    // for it under this name.
    EXPECT_EQ(archive->AssetNames(), std::vector<std::string>{"assetbundlemanifest"});
    std::optional<BundleCatalogue> fromManage = BundleCatalogue::FromManageFile(*archive);
    ASSERT_TRUE(fromManage);
    ExpectSame(c, *fromManage);
}

// Stricter than Parse on two points: an upper-case name is refused here and lowered there, and a
// bad dependency costs the whole bundle here but only itself there.
TEST_F(BundleCatalogueTest, AddRefusesNamesThatCouldBecomeOtherPaths) {
    struct Case {
        BundleCatalogue::Bundle bundle;
        const char* why;
    } cases[] = {
        {{"../table", H('1'), {}}, "parent folder"},
        {{"a/b", H('1'), {}}, "slash"},
        {{"", H('1'), {}}, "empty"},
        {{"Table", H('1'), {}}, "upper case"},
        {{"json", H('1'), {"../x"}}, "bad dependency"},
        {{"string", H('1'), {}}, "listed twice"},
    };
    BundleCatalogue c;
    ASSERT_TRUE(c.Add({"string", H('2'), {}}));
    for (auto& k : cases) {
        std::string error;
        EXPECT_FALSE(c.Add(k.bundle, &error)) << k.why;
        EXPECT_FALSE(error.empty()) << k.why;
    }
    EXPECT_EQ(c.Bundles().size(), 1u);
}

TEST_F(BundleCatalogueTest, ParseRefusesWhatIsNotACatalogue) {
    std::string tooManyBundles = R"({"format":"velqua-bundle-catalogue","version":1,"bundles":[)";
    // Running up to and including MAX_BUNDLES gives one entry too many. The names b0, b1 and so on
    // all differ, so none is refused as a repeat.
    for (size_t i = 0; i <= BundleCatalogue::MAX_BUNDLES; ++i)
        tooManyBundles += std::string(i ? "," : "") + R"({"name":"b)" + std::to_string(i) + R"(","hash":""})";
    tooManyBundles += "]}";
    std::string tooManyDeps =
        R"({"format":"velqua-bundle-catalogue","version":1,"bundles":[{"name":"a","hash":"","dependencies":[)";
    for (size_t i = 0; i <= BundleCatalogue::MAX_DEPENDENCIES; ++i)
        tooManyDeps += std::string(i ? "," : "") + "\"d\"";
    tooManyDeps += "]}]}";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not JSON", "bundles: table"},
        {"a list", "[]"},
        {"no format", R"({"version":1,"bundles":[]})"},
        {"other format", R"({"format":"other","version":1,"bundles":[]})"},
        {"newer version", R"({"format":"velqua-bundle-catalogue","version":2,"bundles":[]})"},
        {"bundles not a list", R"({"format":"velqua-bundle-catalogue","version":1,"bundles":{}})"},
        {"too many bundles", tooManyBundles},
        {"too many dependencies", tooManyDeps},
        {"too long", std::string(BundleCatalogue::MAX_TEXT_BYTES + 1, ' ')},
    };
    for (auto& c : cases) {
        LogCapture log(LogLevel::Error);
        std::string error;
        EXPECT_FALSE(BundleCatalogue::Parse(c.text, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(log.Count(), 1u) << c.name;
    }
}

TEST_F(BundleCatalogueTest, ParseDropsBadEntriesWithALogLineAndKeepsTheRest) {
    // The json library turns a braced list into an object only when every element is a pair that
    // starts with a string. The lone 7 therefore makes "bundles" a list, and is itself an entry
    // that is no object.
    nlohmann::json doc = {
        {"format", "velqua-bundle-catalogue"},
        {"version", 1},
        {"bundles",
         {
             {{"name", "table"}, {"hash", std::string(32, 'a')}, {"dependencies", {"string", "../../x", 5}}},
             {{"name", "../../../data/save"}, {"hash", std::string(32, 'b')}},
             {{"name", "nohash"}},
             {{"name", "badhash"}, {"hash", "xyz"}},
             {{"name", "table"}, {"hash", std::string(32, 'c')}},
             {{"name", "String"}, {"hash", ""}},
             {{"hash", std::string(32, 'd')}},
             7,
         }},
    };
    LogCapture log(LogLevel::Warning);
    std::optional<BundleCatalogue> c = BundleCatalogue::Parse(doc.dump());
    ASSERT_TRUE(c);
    // The kept bundles stay in the order of the document, not sorted by name.
    EXPECT_EQ(c->GetAllAssetBundles(), (std::vector<std::string>{"table", "string"}));
    EXPECT_EQ(c->GetAssetBundleHash("table"), Hash128::Parse(std::string(32, 'a')));  // the first entry wins
    EXPECT_EQ(c->GetDirectDependencies("table"), std::vector<std::string>{"string"});
    EXPECT_TRUE(c->GetAssetBundleHash("string").IsZero());
    // The dependencies are "../../x" and 5. The entries are the parent path, the one without a
    // hash, the malformed hash, the second table, the one without a name, and 7.
    EXPECT_EQ(log.Count(LogLevel::Error), 8u);    // two dependencies and six entries dropped
    // A count at Warning takes in the errors too: 8 and 1 make 9.
    EXPECT_EQ(log.Count(LogLevel::Warning), 9u);  // and "String" lowered
    EXPECT_TRUE(log.Contains("../../../data/save"));
}

// The archive itself is valid and opens; only the asset is absent, and the error has to name it.
TEST_F(BundleCatalogueTest, ManageFileWithoutTheCatalogueAssetIsRefused) {
    BundleArchiveWriter writer;
    ASSERT_TRUE(writer.Add("Table/Config.csv", {'a'}));
    std::vector<uint8_t> bytes = *writer.Finish();
    auto notManage = BundleArchive::OpenBytes(std::span<const uint8_t>(bytes));
    ASSERT_NE(notManage, nullptr);
    LogCapture log(LogLevel::Error);
    std::string error;
    EXPECT_FALSE(BundleCatalogue::FromManageFile(*notManage, &error));
    EXPECT_NE(error.find("assetbundlemanifest"), std::string::npos) << error;
    EXPECT_EQ(log.Count(), 1u);
}

}  // namespace
}  // namespace Velqua::Engine
