// Checks the shipped content: the real table files, loaded the way the game loads
// them, and the cross-references between them that the game's code relies on.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/util/CompositeFormat.h"
#include "game/shell/TextAssetSource.h"
#include "game/tables/TableManager.h"

namespace Velqua::Test {
namespace {

// Only the string table lives under String/; every other asset name maps to Table/. "Cat" gives
// content/text/Table/Cat.csv below the source folder.
std::string ContentPath(const std::string& asset) {
    const std::string root = std::string(VELQUA_SOURCE_DIR) + "/content/text/";
    return root + (asset == "stringtable" ? "String/" : "Table/") + asset + ".csv";
}

// A file that cannot be opened gives nullopt, which stays distinct from an empty file: that one
// gives an empty string. The binary mode keeps CR bytes and a byte-order mark visible to the
// format checks.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The files whose raw bytes are checked. A new table has to be added here to have its encoding and
// line ends looked at.
const std::vector<std::string> kAssets = {"Booster",   "Cat",  "Cat_Pot", "Command",  "Config",
                                          "Equipment", "Food", "Item",    "Shop_Iap", "stringtable"};

// Every string id the game's code asks for by name.
const std::vector<std::string> kCodeStringIds = {"1",
                                                 "2",
                                                 "3",
                                                 "120000",
                                                 "120001",
                                                 "120002",
                                                 "120003",
                                                 "120004",
                                                 "120005",
                                                 "120006",
                                                 "120007",
                                                 "120008",
                                                 "120009",
                                                 "120010",
                                                 "130000",
                                                 "130001",
                                                 "130002",
                                                 "130003",
                                                 "130004",
                                                 "Quit_Without_Saving",
                                                 "Save_Failed",
                                                 "Record_Kept_Aside",
                                                 "Notice",
                                                 "Coin_Notice",
                                                 "Coin_Notice_Info",
                                                 "Level",
                                                 "Upgrade_Info",
                                                 "Free",
                                                 "AD",
                                                 "Buy_Confirm",
                                                 "Buy_Thanks",
                                                 "No_Wither",
                                                 "No_Grass",
                                                 "Food_Confirm",
                                                 "Food_Info",
                                                 "Feed_Time",
                                                 "Push_Title",
                                                 "Push_NoFood",
                                                 "Push_1h",
                                                 "Push_6h",
                                                 "Push_24h",
                                                 "Push_48h",
                                                 "No_Food",
                                                 "AD_Info",
                                                 "BoosterAD",
                                                 "HarvestOK",
                                                 "Fast",
                                                 "BestCM",
                                                 "grow_step",
                                                 "Medal_Get",
                                                 "CatBook_Complete",
                                                 "Complete Rate",
                                                 "Not Found",
                                                 "h",
                                                 "m",
                                                 "s",
                                                 "UI_SpawnInterval"};

// Texts the code fills in, with the placeholders it fills.
const std::map<std::string, std::set<std::string>> kFormats = {{"grow_step", {"{0}"}},
                                                               {"Level", {"{0}"}},
                                                               {"Upgrade_Info", {"{0}"}},
                                                               {"CatBook_Complete", {"{0}", "{1}"}},
                                                               {"Complete Rate", {"{0}", "{1}"}},
                                                               {"Medal_Get", {"{0}"}},
                                                               {"Buy_Confirm", {"{0}"}},
                                                               {"Buy_Thanks", {"{0}"}},
                                                               {"h", {"{0}"}},
                                                               {"m", {"{0}"}},
                                                               {"s", {"{0}"}},
                                                               {"Tree_NextFruit", {"{0}"}},
                                                               {"Welcome_Back_Away", {"{0}"}},
                                                               {"Welcome_Back_Fruits", {"{0}"}},
                                                               {"Welcome_Back_Stats", {"{0}", "{1}", "{2}"}},
                                                               {"Save_Failed", {"{0}"}},
                                                               {"Record_Kept_Aside", {"{0}"}}};

// Each key must have a row in the Config table. Later tests read some of these rows without a null
// check, so a key they use belongs in this list as well.
const std::vector<std::string> kConfigKeys = {"grassSpawnSec",
                                              "initSpawnDecreaseSec",
                                              "spawnDecreaseSec",
                                              "maxDecreaseSec",
                                              "initUpgradeCoin",
                                              "upgradeCoin",
                                              "grassGrowSec",
                                              "witherSec",
                                              "grassSecCount",
                                              "growStep1",
                                              "welcomeBackSec",
                                              "growStep2",
                                              "growStep3",
                                              "HappinessSec",
                                              "FoodSec",
                                              "HealthSec",
                                              "statFreeCoolTimeSec",
                                              "statAdCoolTimeSec",
                                              "FreeSeedChance1",
                                              "FreeSeedChance2",
                                              "FreeSeedChance3",
                                              "AdSeedChance1",
                                              "AdSeedChance2",
                                              "AdSeedChance3"};

// The order matters: the index is cast to E_Equipment and also picks the entry of a cat's
// required_level, so 0 is SPEAKER, 1 is WATER and 2 is FENCE in all three places.
const char* const kEquipmentNames[] = {"SPEAKER", "WATER", "FENCE"};
const std::set<std::string> kStatNames = {"HAPPINESS", "FOOD", "HEALTH"};

// Collects each brace group as written, braces included. Being a set, it ignores order and
// repeats, so translations may move a placeholder or use it twice: "{1} of {0}, {0}" gives {0} and
// {1}. A group with a format part, such as "{0:D2}", counts as different from "{0}".
std::set<std::string> Placeholders(const std::string& text) {
    static const std::regex placeholder(R"(\{[^{}]*\})");
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator();
         ++it)
        found.insert(it->str());
    return found;
}

// The cat number of an id "OWO-NN", or -1 when the id has another form.
int CatNumber(const std::string& id) {
    // The whole id must match, with exactly two digits: "OWO-07" gives 7, while "OWO-7" and
    // "OWO-123" give -1. Callers check for at least 1, which catches the malformed ids too.
    static const std::regex form(R"(OWO-(\d\d))");
    std::smatch m;
    if (!std::regex_match(id, m, form)) return -1;
    return std::stoi(m[1]);
}

// Pads to two digits, so 3 gives "OWO-03", the form CatNumber reads back. The six characters and
// the terminator fit the buffer of eight.
std::string TreeCatId(int n) {
    char id[8];
    std::snprintf(id, sizeof id, "OWO-%02d", n);
    return id;
}

// Loads the tables once for the whole suite and lets every test read the same rows. The tests must
// leave the tables as they found them; the one thing a test replaces, the equipment check of
// Table_Cat, is put back after each test.
class ContentTest : public ::testing::Test {
protected:
    // The order matters. The capture starts before the load, so that what the load logs can be
    // kept in loadLog, and the echo is off meanwhile so that it does not clutter the test output.
    // The text source reads the real files and is taken away again only after LoadAllData has
    // returned.
    static void SetUpTestSuite() {
        Engine::PlatformLog::SetEcho(false);
        Engine::LogCapture log(Engine::LogLevel::Warning);
        TextAssetSource::Set([](const std::string& name) { return ReadFile(ContentPath(name)); });
        tables = std::make_unique<TableManager>();
        tables->LoadAllData([] { loaded = true; });
        TextAssetSource::Set(nullptr, nullptr);
        loadLog = log.Texts();
        Engine::PlatformLog::SetEcho(true);
    }
    static void TearDownTestSuite() { tables.reset(); }
    // A fatal failure here skips the test's body. The bodies follow row pointers, so they must not
    // run on tables that did not finish loading; the flag is set only by the load's own callback.
    void SetUp() override { ASSERT_TRUE(loaded) << "the content did not load"; }
    // The check is shared by all Table_Cat use, and the one installed by the rare booster test
    // refers to that test's local variables. Clearing it here also covers a test that left early
    // through an ASSERT.
    void TearDown() override { Table_Cat::SetRequiredEquipmentCheck({}); }

    // The id must exist, as the pointer is followed without a check.
    static const Table_CatRow& CatRow(const std::string& id) { return *tables->GetCatRow(id); }

    // Static, because the suite's set-up fills them before any test object exists. Row pointers
    // taken from the tables stay usable until TearDownTestSuite resets them.
    static inline std::unique_ptr<TableManager> tables;
    static inline bool loaded = false;
    static inline std::vector<std::string> loadLog;
};

TEST_F(ContentTest, FilesAreUtf8WithoutBomWithLfLineEndsAndLoadWithoutAnyComplaint) {
    for (const std::string& asset : kAssets) {
        SCOPED_TRACE(asset);
        std::optional<std::string> text = ReadFile(ContentPath(asset));
        ASSERT_TRUE(text.has_value());
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means the file begins with the three bytes of the mark.
        EXPECT_NE(text->rfind("\xEF\xBB\xBF", 0), 0u) << "starts with a byte-order mark";
        EXPECT_EQ(text->find('\r'), std::string::npos) << "has CR line ends";
        EXPECT_EQ(text->back(), '\n') << "last line has no line feed";
    }
    // The message is built only when the check fails, and then there is at least one entry for
    // front() to return.
    EXPECT_TRUE(loadLog.empty()) << loadLog.front();
}

TEST_F(ContentTest, EveryIdTheCodeNamesExists) {
    for (const char* id : {"iap_spped", "iap_long", "TimeReduce", "CoinUp", "HealthGuard", "HappinessGuard"})
        EXPECT_NE(tables->GetBoosterRow(id), nullptr) << id;
    // The count and the loop below work together: 30 rows, with OWO-01 to OWO-30 all present,
    // leave no room for a row with any other id.
    EXPECT_EQ(tables->GetCat()->dicCatRow.size(), 30u);
    for (int n = 1; n <= 30; ++n) EXPECT_NE(tables->GetCatRow(TreeCatId(n)), nullptr) << n;
    for (const char* id : {"OWO-01", "OWO-02", "OWO-03"}) EXPECT_NE(tables->GetCat_PotRow(id), nullptr) << id;
    for (const std::string& key : kConfigKeys) EXPECT_NE(tables->GetConfigRow(key), nullptr) << key;
    for (int n = 1; n <= 5; ++n) EXPECT_NE(tables->GetFoodRow("Food_" + std::to_string(n)), nullptr) << n;
    for (const char* id : {"BoosterRare", "BoosterSpeed", "BoosterLife", "CF_REVIVE", "CF_RARE_PLUS"})
        EXPECT_NE(tables->GetItemRow(id), nullptr) << id;
    for (int n = 1; n <= 6; ++n) {
        // Ids are built from the number, cp_coin_1 to cp_coin_6. The null check has to be an
        // ASSERT because the next line reads the row.
        const Table_Shop_IapRow* pack = tables->GetShop_IapRow("cp_coin_" + std::to_string(n));
        ASSERT_NE(pack, nullptr) << n;
        EXPECT_GT(pack->coin_value, 0);
    }
    // Looks at Korean and English only, since the test of all string rows covers the Japanese text
    // as well. What counts here is that the row itself exists.
    for (const std::string& id : kCodeStringIds) {
        const Table_stringtableRow* row = tables->GetstringtableRow(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_FALSE(row->Korean.empty()) << id;
        EXPECT_FALSE(row->English.empty()) << id;
    }
}

TEST_F(ContentTest, EveryStringRowHasAllThreeTextsAndMatchingPlaceholders) {
    // Works in two steps: Korean and Japanese must use the same placeholders as English, and
    // English must use exactly those in kFormats. An id that is not in kFormats must therefore
    // have none, so a stray "{0}" in a plain text fails, and so does a new format that was not
    // entered there.
    for (const auto& [id, row] : tables->Getstringtable()->dicstringtableRow) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(row.Korean.empty());
        EXPECT_FALSE(row.English.empty());
        EXPECT_FALSE(row.Japanese.empty());
        EXPECT_EQ(Placeholders(row.Korean), Placeholders(row.English));
        EXPECT_EQ(Placeholders(row.Japanese), Placeholders(row.English));
        auto format = kFormats.find(id);
        const std::set<std::string> expected =
            format == kFormats.end() ? std::set<std::string>{} : format->second;
        EXPECT_EQ(Placeholders(row.English), expected) << "the code fills exactly these";
    }
    // The formats go through the same formatter as the game's texts.
    for (const auto& [id, placeholders] : kFormats) {
        // This loop starts from kFormats instead of the table, so a format whose row is gone is
        // noticed; the loop above only sees rows that exist.
        const Table_stringtableRow* row = tables->GetstringtableRow(id);
        ASSERT_NE(row, nullptr) << id;
        for (const std::string* text : {&row->Korean, &row->English}) {
            bool ok = false;
            // Three different numbers are passed, so that each can be recognised in the result
            // whichever order the text uses. Every entry of kFormats has {0}, so 17 must always
            // show up; 29 and 41 are looked for only where {1} and {2} are listed.
            std::string formatted = Engine::CompositeFormat(
                *text, {Engine::FormatArg(17), Engine::FormatArg(29), Engine::FormatArg(41)}, &ok);
            EXPECT_TRUE(ok) << id << ": " << *text;
            EXPECT_NE(formatted.find("17"), std::string::npos) << id << ": " << formatted;
            if (placeholders.count("{1}")) {
                EXPECT_NE(formatted.find("29"), std::string::npos) << id;
            }
            if (placeholders.count("{2}")) {
                EXPECT_NE(formatted.find("41"), std::string::npos) << id;
            }
        }
    }
    // "BestCM" is followed directly by the height text.
    const Table_stringtableRow* best = tables->GetstringtableRow("BestCM");
    // The space has to be part of the text itself, otherwise the height would stick to the last
    // word.
    EXPECT_EQ(best->Korean.back(), ' ');
    EXPECT_EQ(best->English.back(), ' ');
}

TEST_F(ContentTest, EveryNameAndDescriptionResolvesToItsOwnStringRow) {
    // The ASSERT leaves only this lambda, not the test, so one broken reference is reported and
    // the loops below go on to the next row. Comparing the id of the referenced row matters
    // because a non-null reference may still be the row that stands for a missing text.
    auto check = [](const std::string& where, const std::string& id, const Table_stringtableRow* ref) {
        ASSERT_NE(ref, nullptr) << where << " -> " << id;
        EXPECT_EQ(ref->id, id) << where << " shows the missing-text row instead";
        EXPECT_FALSE(ref->Korean.empty()) << where;
        EXPECT_FALSE(ref->English.empty()) << where;
    };
    for (const auto& [id, row] : tables->GetBooster()->dicBoosterRow) {
        check("Booster " + id, row.name, row.name_ref);
        check("Booster " + id, row.description, row.description_ref);
    }
    for (const auto& [id, row] : tables->GetCat()->dicCatRow) {
        check("Cat " + id, row.name, row.name_ref);
        check("Cat " + id, row.description, row.description_ref);
    }
    for (const auto& [id, row] : tables->GetCat_Pot()->dicCat_PotRow) {
        check("Cat_Pot " + id, row.name, row.name_ref);
        check("Cat_Pot " + id, row.description, row.description_ref);
    }
    // Commands, foods and items are checked for their name only; the tables above have a
    // description reference too.
    for (const auto& [id, row] : tables->GetCommand()->dicCommandRow)
        check("Command " + id, row.name, row.name_ref);
    for (const auto& [id, row] : tables->GetFood()->dicFoodRow) check("Food " + id, row.name, row.name_ref);
    for (const auto& [id, row] : tables->GetItem()->dicItemRow) check("Item " + id, row.name, row.name_ref);
}

TEST_F(ContentTest, CatNumbersAreTwoDigitsAndAtMostSixty) {
    // Gathers the numbers of the tree cats. All lie from 1 to 30, so 30 different ones mean that
    // the range has no gap.
    std::set<int> treeNumbers;
    for (const auto& [id, row] : tables->GetCat()->dicCatRow) {
        int n = CatNumber(id);
        EXPECT_GE(n, 1) << id;
        EXPECT_LE(n, 30) << id;
        treeNumbers.insert(n);
    }
    EXPECT_EQ(treeNumbers.size(), 30u);
    for (const auto& [id, row] : tables->GetCat_Pot()->dicCat_PotRow) {
        int n = CatNumber(id);
        EXPECT_GE(n, 1) << id;
        EXPECT_LE(n, 60) << id;
        // Pot stages share numbers (pictures) with tree cats only where they are the same cat.
        if (n <= 30) {
            // So an OWO-12 row in the pot table may have age 0 or 1, but a second or third stage
            // needs a number from 31 to 60.
            EXPECT_LE(row.age, 1) << id;
        }
    }
}

TEST_F(ContentTest, TreeCatsHaveWeightsRaritiesAndThreeLevels) {
    // Counts cats of rarity 2 and up; at least five of them must exist, so that lowering rarities
    // in the table cannot quietly empty that pool.
    int rare = 0;
    for (const auto& [id, row] : tables->GetCat()->dicCatRow) {
        SCOPED_TRACE(id);
        EXPECT_GT(row.probability, 0.0f);
        EXPECT_GE(row.rarity, 1);
        if (row.rarity >= 2) ++rare;
        // An ASSERT, because a list of another length would make the checks by equipment index,
        // here and in other tests, meaningless or out of range. The entries run from 1 to 4, the
        // same range as the equipment levels.
        ASSERT_EQ(row.required_level.size(), 3u);
        for (int level : row.required_level) {
            EXPECT_GE(level, 1);
            EXPECT_LE(level, 4);
        }
    }
    EXPECT_GE(rare, 5);
    for (const char* id : {"OWO-01", "OWO-02", "OWO-03"})
        EXPECT_EQ(CatRow(id).required_level, (std::vector<int>{1, 1, 1}))
            << id << " grows from the first seed";
}

// Goes through all 4 x 4 x 4 = 64 states of the three pieces and draws once in each. An empty id
// would mean that no cat could be drawn with that equipment.
TEST_F(ContentTest, TheRareBoosterHasACatAtEveryEquipmentState) {
    for (int speaker = 1; speaker <= 4; ++speaker) {
        for (int water = 1; water <= 4; ++water) {
            for (int fence = 1; fence <= 4; ++fence) {
                const std::array<int, 3> levels = {speaker, water, fence};
                // The player record's check: each level at least the cat's entry.
                Table_Cat::SetRequiredEquipmentCheck([&](const std::string& id) {
                    // An unknown id counts as not allowed. The lambda reads levels by reference,
                    // so it is installed anew for each state and must not be called after that
                    // state's pass.
                    const Table_CatRow* row = tables->GetCatRow(id);
                    return row && levels[0] >= row->required_level[0] &&
                           levels[1] >= row->required_level[1] && levels[2] >= row->required_level[2];
                });
                const std::string id = tables->GetCat()->GetRandomCatExclude1_2();
                ASSERT_FALSE(id.empty()) << speaker << "," << water << "," << fence;
                // These two ask only for level 1 everywhere, so they pass the equipment check in
                // every state; nothing but the exclusion in the draw keeps them out.
                EXPECT_NE(id, "OWO-01");
                EXPECT_NE(id, "OWO-02");
            }
        }
    }
}

TEST_F(ContentTest, EveryEquipmentLevelExistsAndItsRequiredCatCanBeFound) {
    for (int e = 0; e < 3; ++e) {
        // Starts below zero, so that a first level with a value of 0 still passes. It is reset for
        // each piece, as values are compared only within one piece.
        float previous = -1;
        for (int level = 1; level <= 4; ++level) {
            const std::string id = std::string(kEquipmentNames[e]) + "_" + std::to_string(level);
            SCOPED_TRACE(id);
            const Table_EquipmentRow* row = tables->GetEquipmentRow(id);
            ASSERT_NE(row, nullptr);
            // Compares pointers: the lookup by type and level must reach the very row that the id
            // names. This is what ties the order of kEquipmentNames to the enum.
            EXPECT_EQ(tables->GetEquipment()->GetRowByTypeLevel(static_cast<E_Equipment>(e), level), row);
            EXPECT_GE(row->value, previous) << "a higher level never gives less";
            previous = row->value;
            // Level 4 is the top, so its price and required cat are not looked at. For levels 1 to
            // 3 the row tells what the step to the next level takes.
            if (level == 4) continue;
            EXPECT_GT(row->price, 0);
            const Table_CatRow* cat = tables->GetCatRow(row->required_cat);
            ASSERT_NE(cat, nullptr) << row->required_cat;
            EXPECT_GT(cat->probability, 0.0f);
            // Reachable with this piece at its current level and the others untouched,
            // so no order of upgrades can lock the player out.
            for (int other = 0; other < 3; ++other) {
                // For WATER_2 the required cat may ask for at most 1, 2, 1 in speaker, water and
                // fence. A cat asking for speaker 2 would fail, since the player may not have
                // raised the speaker yet.
                EXPECT_LE(cat->required_level[other], other == e ? level : 1) << row->required_cat;
            }
        }
    }
}

TEST_F(ContentTest, PotStagesFormLaddersThatEndInACatchAll) {
    Table_Cat_Pot& pot = *tables->GetCat_Pot();
    // Groups the stages by what they grow from: the key is a seed or the id of the parent stage.
    // The rows keep the order in which the table yields them, and the checks below depend on that
    // order.
    std::map<std::string, std::vector<const Table_Cat_PotRow*>> ladders;
    for (const auto& [id, row] : pot.dicCat_PotRow) {
        SCOPED_TRACE(id);
        // Such rows leave the loop here, so they join no ladder and are free of the rules on
        // parents and heights.
        if (row.age == 0) {
            // Detail rows of tree cats: never grown in the pot, never in the pot book.
            const Table_CatRow* cat = tables->GetCatRow(id);
            ASSERT_NE(cat, nullptr) << "an age-0 row stands for a tree cat";
            EXPECT_TRUE(row.required_cat.empty());
            EXPECT_EQ(row.group, 0);
            continue;
        }
        ladders[row.required_cat].push_back(&row);
        // A first stage grows from a seed, and every later one from a row exactly one age younger
        // in the same group. Following the parents from age 3 therefore leads through 2 and 1 to a
        // seed, and no circle can pass the check.
        if (row.age == 1) {
            EXPECT_TRUE(row.required_cat == "SEED-01" || row.required_cat == "SEED-02") << row.required_cat;
        } else {
            const Table_Cat_PotRow* parent = tables->GetCat_PotRow(row.required_cat);
            ASSERT_NE(parent, nullptr) << row.required_cat;
            EXPECT_EQ(parent->age, row.age - 1);
            EXPECT_EQ(parent->group, row.group);
            EXPECT_LE(row.age, 3);
        }
        EXPECT_GT(row.max_height, 0);
    }
    for (const auto& [from, rows] : ladders) {
        if (from.rfind("SEED-", 0) == 0) continue;  // the seed check picks these by chance
        SCOPED_TRACE(from);
        // With a single row, every score would lead to the same cat.
        ASSERT_GE(rows.size(), 2u) << "the care score should matter";
        // Scores must rise strictly in table order, so rows in the wrong order fail even when
        // their values are right. Prices, further down, may stay equal.
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_LT(rows[i - 1]->condition_score, rows[i]->condition_score);
        EXPECT_GE(rows.back()->condition_score, 300) << "the last stage takes every score up to the maximum";
        // The two ends of the score range: 0 must give the first row and 300 the last. The ladders
        // hold the addresses of the table's own rows, so this holds only when GetNextCats returns
        // those rows and not copies.
        EXPECT_EQ(pot.GetNextCats(from, 0.0f), rows.front());
        EXPECT_EQ(pot.GetNextCats(from, 300.0f), rows.back());
        // Better care is worth more.
        for (size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1]->price, rows[i]->price);
    }
    // Every stage before the last grows on; the last ones do not.
    for (const auto& [id, row] : pot.dicCat_PotRow) {
        // 150 is the middle of the range from 0 to 300. Rows of age 0 fall under neither
        // condition.
        if (row.age == 1 || row.age == 2) {
            EXPECT_NE(pot.GetNextCats(id, 150.0f), nullptr) << id;
        }
        if (row.age == 3) {
            EXPECT_EQ(pot.GetNextCats(id, 150.0f), nullptr) << id;
            // A fully grown cat leads to no further stage, so it must be worth something itself.
            EXPECT_GT(row.price, 0) << id;
        }
    }
    // The tree cats' book pages read this table as well, so each tree cat has a row
    // here that agrees with the tree table.
    for (int n = 1; n <= 30; ++n) {
        const Table_Cat_PotRow* detail = tables->GetCat_PotRow(TreeCatId(n));
        ASSERT_NE(detail, nullptr) << n;
        // Name and description are ids in the string table, so equal ids mean that both rows show
        // the same texts. A text changed for one table only has to be changed in the other too.
        EXPECT_EQ(detail->name, CatRow(TreeCatId(n)).name);
        EXPECT_EQ(detail->description, CatRow(TreeCatId(n)).description);
    }
    // Groups 1 to 3 must each have at least one cat.
    for (int group = 1; group <= 3; ++group) EXPECT_FALSE(pot.GetCatsByGroup(group).empty()) << group;
}

TEST_F(ContentTest, SeedChancesAddUpToAHundred) {
    for (const char* seed : {"FreeSeedChance", "AdSeedChance"}) {
        SCOPED_TRACE(seed);
        int chances[3];
        for (int i = 0; i < 3; ++i) {
            // The table's keys count from 1, so i = 0 reads FreeSeedChance1.
            chances[i] = tables->GetConfigRow(seed + std::to_string(i + 1))->value;
            // The sum alone would not catch a negative entry: 120, -20 and 0 also add up to 100.
            EXPECT_GE(chances[i], 0);
        }
        EXPECT_EQ(chances[0] + chances[1] + chances[2], 100);
    }
}

TEST_F(ContentTest, CommandsCoverEveryStatAndWayToPay) {
    // Collects the ways to pay that the commands offer for each stat and compares them only after
    // the loop, once every row has been seen.
    std::map<std::string, std::set<std::string>> ways;
    for (const auto& [id, row] : tables->GetCommand()->dicCommandRow) {
        SCOPED_TRACE(id);
        EXPECT_EQ(kStatNames.count(row.type), 1u) << row.type;
        ways[row.type].insert(row.buy_type);
        // Each stat in a list needs its value, so both lists must have the same length. A command
        // must raise at least one stat, while lowering some is optional.
        EXPECT_EQ(row.plus_list.size(), row.plus_value.size());
        EXPECT_EQ(row.minus_list.size(), row.minus_value.size());
        EXPECT_FALSE(row.plus_list.empty());
        for (const std::string& stat : row.plus_list) EXPECT_EQ(kStatNames.count(stat), 1u) << stat;
        for (const std::string& stat : row.minus_list) EXPECT_EQ(kStatNames.count(stat), 1u) << stat;
        // Tests both directions at once: a COIN command without a price fails, and so does an AD
        // or BASIC command that has one.
        EXPECT_EQ(row.price > 0, row.buy_type == "COIN");
        // The icon is picked by the number after the underscore.
        EXPECT_TRUE(std::regex_match(id, std::regex(R"([A-Za-z]+_\d+)")));
    }
    // The sets must be equal, so a missing way fails as much as an unknown one. A stat without any
    // command gets an empty set from the map and fails the same way.
    for (const std::string& stat : kStatNames)
        EXPECT_EQ(ways[stat], (std::set<std::string>{"AD", "BASIC", "COIN"})) << stat;
}

TEST_F(ContentTest, EveryFoodFeedsForAWhileAndThePaidOnesAreWorthTheirPrice) {
    // A food that runs out is renewed with the standard meal, Food_3, so it must be free;
    // a food bought with coins must feed at least as long and as well as the free meal.
    const Table_FoodRow& meal = *tables->GetFoodRow("Food_3");
    // The free meal is the yardstick for the loop below, which also visits Food_3 itself; its
    // price of 0 keeps it out of the comparison.
    EXPECT_EQ(meal.price, 0);
    for (int n = 1; n <= 5; ++n) {
        const Table_FoodRow* row = tables->GetFoodRow("Food_" + std::to_string(n));
        ASSERT_NE(row, nullptr) << n;
        EXPECT_GT(row->time, 0) << row->id;
        // The food popup draws five stars.
        EXPECT_GE(row->rarity, 1) << row->id;
        EXPECT_LE(row->rarity, 5) << row->id;
        if (row->price > 0) {
            // A paid food may last just as long as the meal, but its value must be higher, so that
            // coins always buy some gain.
            EXPECT_GE(row->time, meal.time) << row->id;
            EXPECT_GT(row->value, meal.value) << row->id;
        }
    }
}

TEST_F(ContentTest, ShopRowsSellWhatTheShopExpects) {
    for (const char* id : {"iap_long", "iap_spped"}) {
        // Both boosters are sold for real money, so they need a price there; the guards further
        // down are the opposite case, with a coin price only.
        const Table_BoosterRow& row = *tables->GetBoosterRow(id);
        EXPECT_GT(row.iap_price, 0) << id;
        EXPECT_GT(row.value, 0) << id;
        // The description states the effect; it must say the number the code uses.
        EXPECT_NE(row.description_ref->English.find(std::to_string(row.value)), std::string::npos) << id;
        EXPECT_NE(row.description_ref->Korean.find(std::to_string(row.value)), std::string::npos) << id;
    }
    EXPECT_EQ(tables->GetBoosterRow("iap_long")->type, "LONG");
    EXPECT_EQ(tables->GetBoosterRow("iap_spped")->type, "SPEED");
    // The value must stay below 100, which together with the check above leaves 1 to 99.
    EXPECT_LT(tables->GetBoosterRow("iap_spped")->value, 100) << "a step cannot shrink to nothing";
    for (const char* id : {"HealthGuard", "HappinessGuard"}) {
        const Table_BoosterRow& row = *tables->GetBoosterRow(id);
        EXPECT_EQ(row.iap_price, 0) << id;
        EXPECT_GT(row.coin_price, 0) << id;
        ASSERT_GT(row.value, 0) << id;
        // The value is in minutes and the texts speak of hours: 180 must appear as "3 hours" in
        // English and "3시간" in Korean. A value such as 90 is refused first, because the division
        // would cut it to 1 and search for the wrong text.
        ASSERT_EQ(row.value % 60, 0) << id << " is described in whole hours";
        EXPECT_NE(row.description_ref->English.find(std::to_string(row.value / 60) + " hours"),
                  std::string::npos);
        EXPECT_NE(row.description_ref->Korean.find(std::to_string(row.value / 60) + "시간"),
                  std::string::npos);
    }
    EXPECT_EQ(tables->GetBoosterRow("HealthGuard")->type, "HEALTH");
    EXPECT_EQ(tables->GetBoosterRow("HappinessGuard")->type, "HAPPINESS");
    const Table_BoosterRow& reduce = *tables->GetBoosterRow("TimeReduce");
    // This value is stated in minutes as it is, without a conversion, and only the English text is
    // searched for it.
    EXPECT_GT(reduce.value, 0);
    EXPECT_GT(reduce.cooltime, 0);
    EXPECT_NE(reduce.description_ref->English.find(std::to_string(reduce.value) + " minutes"),
              std::string::npos);
    EXPECT_GT(tables->GetBoosterRow("CoinUp")->cooltime, 0);

    // Both start at 0 and must rise strictly, so the first pack needs a positive price and coin
    // amount, and each larger number costs more and gives more than the one before.
    int previousPrice = 0, previousCoins = 0;
    for (int n = 1; n <= 6; ++n) {
        const Table_Shop_IapRow& pack = *tables->GetShop_IapRow("cp_coin_" + std::to_string(n));
        EXPECT_GT(pack.iap_price_won, previousPrice) << n;
        EXPECT_GT(pack.coin_value, previousCoins) << n;
        previousPrice = pack.iap_price_won;
        previousCoins = pack.coin_value;
    }
    EXPECT_GT(tables->GetItemRow("BoosterRare")->value, 0);
}

TEST_F(ContentTest, TreeUpgradesEndAtTheirFloor) {
    // Follows the row without a null check, so it is meant for keys listed in kConfigKeys, whose
    // rows another test requires.
    auto config = [](const char* key) { return tables->GetConfigRow(key)->value; };
    const float base = static_cast<float>(config("grassSpawnSec"));
    // The shortest interval that upgrades can reach: with a grassSpawnSec of 60 and a
    // maxDecreaseSec of 40 it would be 20.
    const float floor = base - static_cast<float>(config("maxDecreaseSec"));
    EXPECT_GT(floor, 0.0f) << "the interval must stay positive";
    // The panel offers upgrades while the interval is above the floor; a positive
    // step guarantees the offers end.
    EXPECT_GT(config("spawnDecreaseSec"), 0);
    // The first decrease must stay under the largest one, so the starting amount alone does not
    // reach the floor.
    EXPECT_LT(config("initSpawnDecreaseSec"), config("maxDecreaseSec"));
    EXPECT_GT(config("initUpgradeCoin"), 0);
    for (const char* key : {"growStep1", "growStep2", "growStep3", "HappinessSec", "FoodSec", "HealthSec"})
        EXPECT_GT(config(key), 0) << key;
}

}  // namespace
}  // namespace Velqua::Test
