/*
 * Checks the manifest text from two sides. Sample fills a BundleManifestText, ToText writes it,
 * and the text is then read back either by Parse or by the small string-search helpers in the
 * anonymous namespace, which share no code with Parse. The refusal test mostly takes a good text
 * and damages it in one place. The fixture switches the log echo off around a test, while
 * LogCapture objects made inside the tests count or search what Parse reports.
 */
#include <gtest/gtest.h>

#include "engine/bundle/BundleManifestText.h"
#include "engine/bundle/BundleNaming.h"
#include "engine/core/Log.h"

namespace Velqua::Engine {
namespace {

// The loaders' own reading of a ".manifest", rule for rule: only these lines are relied on.
std::string GetMinimal(const std::string& text) {
    size_t assets = text.find("Assets:\n");
    // The newline is part of the search, so the slice taken below ends before it and the word has
    // to stand at the start of a line.
    size_t deps = text.find("\nDependencies:");
    if (deps == std::string::npos || assets == std::string::npos) return "";
    // 8 is the length of "Assets:\n", so the slice starts at the first list line.
    std::string s = text.substr(assets + 8, deps - (assets + 8));
    std::string out;
    // Turns each "- " into a '?' that separates the paths. The extra step of i skips the space of
    // the pair. "- a/b.csv\n- a/c.csv" becomes "?a/b.csv?a/c.csv" once newlines are gone. Spaces
    // go too, so a path with a space would come out changed.
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "- ") == 0) {
            out += '?';
            ++i;
        } else {
            out += s[i];
        }
    }
    std::erase(out, '\n');
    std::erase(out, ' ');
    return out;
}

// Splits the minimal text at '?' and keeps a path only when its last folder, in lower case, equals
// the bundle name. ".../Table/Cat_Pot.csv" gives "Cat_Pot" for "table" and nothing for "json". The
// bundle name itself must already be lower case.
std::vector<std::string> AssetNamesByLoaderRules(const std::string& text, const std::string& bundle) {
    std::vector<std::string> names;
    std::string minimal = GetMinimal(text);
    size_t start = 0;
    // The piece after the last '?' ends at size(), which moves start to size() + 1 and stops the
    // loop. The text before the first '?' is empty and is skipped.
    while (start <= minimal.size()) {
        size_t q = minimal.find('?', start);
        if (q == std::string::npos) q = minimal.size();
        std::string piece = minimal.substr(start, q - start);
        start = q + 1;
        if (piece.empty()) continue;
        std::vector<std::string> parts;
        size_t p = 0;
        for (;;) {
            size_t slash = piece.find('/', p);
            // With no further slash the count is npos, which takes the rest of the piece.
            parts.push_back(piece.substr(p, slash == std::string::npos ? slash : slash - p));
            if (slash == std::string::npos) break;
            p = slash + 1;
        }
        if (parts.size() >= 2 && ToLowerAscii(parts[parts.size() - 2]) == bundle) {
            std::string last = parts.back();
            names.push_back(last.substr(0, last.find('.')));
        }
    }
    return names;
}

// The first matching line wins, so the order in which the manifest writes its hashes matters. Text
// without such a line gives the zero hash.
Hash128 HashByLoaderRules(const std::string& text) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Erasing the 10 characters of the prefix leaves the hex digits for Parse.
        if (size_t at = line.find("    Hash: "); at != std::string::npos)
            return Hash128::Parse(line.erase(at, 10));
    }
    return Hash128::Parse("");
}

BundleManifestText Sample(std::vector<std::string> dependencies) {
    BundleManifestText m;
    // Larger than 2147483647, so a reader or writer using a signed 32-bit number would fail the
    // round trip.
    m.crc = 4000000000u;
    // The two hashes differ, so a mix-up of the two fields shows.
    m.assetFileHash = Hash128::Of(std::string_view("table content"));
    m.typeTreeHash = Hash128::Of(std::string_view("type tree"));
    m.assets = {"Assets/VelqProject/WorkAssets/TextAssets/v1/Table/Cat_Pot.csv",
                "Assets/VelqProject/WorkAssets/TextAssets/v1/Table/Config.csv"};
    m.dependencies = std::move(dependencies);
    return m;
}

class BundleManifestTextTest : public ::testing::Test {
protected:
    void SetUp() override { PlatformLog::SetEcho(false); }
    void TearDown() override { PlatformLog::SetEcho(true); }
};

TEST_F(BundleManifestTextTest, LoaderRulesReadTheAssetNamesAndTheAssetFileHash) {
    // An empty list is written on the same line as its key and a filled one below it, so both
    // shapes go through the loader rules.
    for (auto deps : {std::vector<std::string>{}, std::vector<std::string>{"string", "json"}}) {
        BundleManifestText m = Sample(deps);
        std::string text = m.ToText();
        EXPECT_EQ(AssetNamesByLoaderRules(text, "table"), (std::vector<std::string>{"Cat_Pot", "Config"}))
            << text;
        // The first "    Hash: " line is the asset-file hash, not the type-tree hash.
        EXPECT_EQ(HashByLoaderRules(text), m.assetFileHash) << text;
        EXPECT_NE(text.find(deps.empty() ? "\nDependencies: []\n" : "\nDependencies:\n- string\n- json\n"),
                  std::string::npos)
            << text;
    }
}

TEST_F(BundleManifestTextTest, ParseReadsBackWhatWasWritten) {
    BundleManifestText m = Sample({"string"});
    std::string text = m.ToText();
    // Runs once with the text as written and once with each "\n" turned into "\r\n".
    for (std::string variant : {text, [&] {
                                    std::string crlf;
                                    for (char c : text)
                                        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
                                    return crlf;
                                }()}) {
        std::optional<BundleManifestText> parsed = BundleManifestText::Parse(variant);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->crc, m.crc);
        EXPECT_EQ(parsed->assetFileHash, m.assetFileHash);
        EXPECT_EQ(parsed->typeTreeHash, m.typeTreeHash);
        EXPECT_EQ(parsed->assets, m.assets);
        EXPECT_EQ(parsed->dependencies, m.dependencies);
        // Writing always gives "\n", so the variant with carriage returns must also come back as
        // the original text.
        EXPECT_EQ(parsed->ToText(), text);
    }
}

TEST_F(BundleManifestTextTest, ParseRefusesTextThatIsNotAManifest) {
    std::string good = Sample({}).ToText();
    auto without = [&](const std::string& line) {
        std::string t = good;
        size_t at = t.find(line);
        EXPECT_NE(at, std::string::npos) << line;
        return t.erase(at, line.size());
    };
    // A target that is not in the text makes find return npos and replace throw, so a stale case
    // can't pass unnoticed.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        return t.replace(t.find(from), from.size(), to);
    };
    std::string tooMany = "ManifestFileVersion: 0\nHashes:\n  AssetFileHash:\n    Hash: \nAssets:\n";
    // The <= gives MAX_ASSETS + 1 lines, one more than allowed.
    for (size_t i = 0; i <= BundleManifestText::MAX_ASSETS; ++i)
        tooMany += "- a/b/c" + std::to_string(i) + "\n";
    tooMany += "Dependencies: []\n";
    // The cases are single departures from the format or its limits. 4294967296, for instance, is
    // 2^32, one above the largest 32-bit CRC.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no version line", without("ManifestFileVersion: 0\n")},
        {"no asset-file hash", without("  AssetFileHash:\n")},
        {"no asset list", without("Assets:\n")},
        {"no dependency line", without("Dependencies: []\n")},
        {"CRC not a number", replaced("CRC: 4000000000", "CRC: many")},
        {"CRC over 32 bits", replaced("CRC: 4000000000", "CRC: 4294967296")},
        {"hash not hex", replaced("    Hash: " + Sample({}).assetFileHash.ToString(), "    Hash: zz")},
        {"dependencies neither list nor []", replaced("Dependencies: []", "Dependencies: table")},
        {"too many assets", tooMany},
        {"too long", std::string(BundleManifestText::MAX_TEXT_BYTES + 1, '\n')},
    };
    for (auto& c : cases) {
        // Made afresh for each case, so the count below is that of one Parse call: a refusal is
        // logged once, not once per rule it breaks.
        LogCapture log(LogLevel::Error);
        std::string error;
        EXPECT_FALSE(BundleManifestText::Parse(c.text, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(log.Count(), 1u) << c.name;
    }
}

TEST_F(BundleManifestTextTest, DependenciesThatAreNotPlainNamesAreDroppedWithALogLine) {
    std::string text = Sample({"string", "table"}).ToText();
    // 8 is the length of "- table\n". The bad entry goes between two good ones, so the test also
    // shows that reading goes on after the dropped line.
    text.replace(text.find("- table\n"), 8, "- ../../save\n- table\n");
    LogCapture log(LogLevel::Error);
    std::optional<BundleManifestText> parsed = BundleManifestText::Parse(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->dependencies, (std::vector<std::string>{"string", "table"}));
    EXPECT_TRUE(log.Contains("../../save"));
}

}  // namespace
}  // namespace Velqua::Engine
