/*
 * Loads complete sets of tables from in-memory texts and checks what a caller can observe: the
 * callback, the completion state, the assets requested and released, the rows, and the error log.
 * A typical test builds the fake asset source first, then a manager, then calls LoadAllData and
 * looks rows up by id. The parameterized cases break one table at a time to show where the load
 * stops. Two tests feed a text straight to a single table, and the last one goes through the
 * shared manager instance instead of a local one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/NativeDialog.h"
#include "game/tables/TableManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/tables/TableFixture.h"

namespace Velqua::Test {
namespace {

using Engine::LogCapture;
using Engine::LogLevel;

// Replaces the native dialog with a scripted one, so a test can see whether an alert is open, read
// its message and press its button.
class TableManagerTest : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        Engine::NativeDialog::SetCurrent(dialog);
    }
    // Undoes the setup in reverse order: the dialog first, then what the base fixture resets.
    void TearDown() override {
        Engine::NativeDialog::SetCurrent(nullptr);
        TablesTest::TearDown();
    }
    std::shared_ptr<Engine::ScriptedNativeDialog> dialog = std::make_shared<Engine::ScriptedNativeDialog>();
};

// Checks at least one row of each table against SmallTables, so a column that is read from the
// wrong position shows up as a wrong value.
TEST_F(TableManagerTest, LoadsEveryTableInOrderFillsColumnsAndResolvesReferences) {
    FakeAssets assets(SmallTables());
    TableManager tables;
    int calls = 0;
    tables.LoadAllData([&] { ++calls; });

    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(tables.isLoadComplete());
    // The stored callback is dropped once it has run, so a finished manager no longer holds on to
    // what the callback captured.
    EXPECT_EQ(tables.delegateLoadComplete, nullptr);
    EXPECT_EQ(assets.requested, LoadOrder());
    EXPECT_EQ(assets.released, LoadOrder());

    // The reference fields point to string table rows. They are asserted non-null before use,
    // because a failed EXPECT would carry on into a null dereference.
    const Table_BoosterRow* booster = tables.GetBoosterRow("HealthGuard");
    ASSERT_NE(booster, nullptr);
    EXPECT_EQ(booster->type, "HEALTH");
    EXPECT_EQ(booster->iap_price, 0);
    EXPECT_EQ(booster->coin_price, 50);
    EXPECT_EQ(booster->value, 180);
    ASSERT_NE(booster->name_ref, nullptr);
    ASSERT_NE(booster->description_ref, nullptr);
    EXPECT_EQ(booster->name_ref->English, "en B_Health");
    EXPECT_EQ(booster->description_ref->Korean, "ko B_Health_Desc");

    const Table_CatRow* cat = tables.GetCatRow("OWO-04");
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->price, 2);
    EXPECT_FLOAT_EQ(cat->probability, 2.5f);
    // Comes from the single quoted cell "2,1,3".
    EXPECT_EQ(cat->required_level, (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(cat->rarity, 2);
    ASSERT_NE(cat->description_ref, nullptr);
    EXPECT_EQ(cat->description_ref->id, "C_04_Desc");

    const Table_Cat_PotRow* pot = tables.GetCat_PotRow("OWO-33");
    ASSERT_NE(pot, nullptr);
    EXPECT_EQ(pot->age, 3);
    EXPECT_EQ(pot->rarity, 3);
    EXPECT_EQ(pot->required_cat, "OWO-01");
    EXPECT_EQ(pot->condition_score, 300);
    EXPECT_EQ(pot->group, 2);
    EXPECT_EQ(pot->price, 30);
    EXPECT_EQ(pot->max_height, 250);
    EXPECT_EQ(pot->max_price, 60);
    ASSERT_NE(pot->name_ref, nullptr);
    EXPECT_EQ(pot->name_ref->id, "P_33");

    const Table_CommandRow* command = tables.GetCommandRow("Happiness_3");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->buy_type, "COIN");
    EXPECT_EQ(command->price, 40);
    EXPECT_EQ(command->plus_list, (std::vector<std::string>{"HAPPINESS", "HEALTH"}));
    EXPECT_EQ(command->plus_value, (std::vector<int>{60, 10}));
    EXPECT_EQ(command->minus_list, (std::vector<std::string>{"FOOD"}));
    EXPECT_EQ(command->minus_value, (std::vector<int>{10}));
    EXPECT_EQ(command->height_value, 5);
    ASSERT_NE(command->name_ref, nullptr);
    // A command that lowers nothing leaves both minus cells empty: two empty lists.
    const Table_CommandRow* basic = tables.GetCommandRow("Happiness_1");
    ASSERT_NE(basic, nullptr);
    EXPECT_TRUE(basic->minus_list.empty());
    EXPECT_TRUE(basic->minus_value.empty());

    // The cell holds " -30 " with blanks on both sides.
    ASSERT_NE(tables.GetConfigRow("growStep1"), nullptr);
    EXPECT_EQ(tables.GetConfigRow("growStep1")->value, -30);

    const Table_EquipmentRow* water = tables.GetEquipmentRow("WATER_2");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->type, "WATER");
    EXPECT_EQ(water->price, 300);
    EXPECT_EQ(water->level, 2);
    EXPECT_FLOAT_EQ(water->value, 12.5f);
    EXPECT_EQ(water->required_cat, "OWO-09");

    const Table_FoodRow* food = tables.GetFoodRow("Food_3");
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->type, "MEAL");
    EXPECT_EQ(food->rarity, 3);
    EXPECT_FLOAT_EQ(food->value, 10.5f);
    EXPECT_EQ(food->time, 10800);
    ASSERT_NE(food->name_ref, nullptr);
    EXPECT_EQ(food->name_ref->id, "F_3");

    const Table_ItemRow* item = tables.GetItemRow("BoosterRare");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->price, 60);
    EXPECT_EQ(item->value, 5);
    ASSERT_NE(item->name_ref, nullptr);

    const Table_Shop_IapRow* pack = tables.GetShop_IapRow("cp_coin_2");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->iap_price_won, 3300);
    EXPECT_EQ(pack->coin_value, 1500);
    EXPECT_EQ(pack->sale_rate, 10);
    EXPECT_EQ(pack->sale_tag, "+10%");
    // The row ends in a comma, so the last cell is present but empty. That is a valid string,
    // unlike a cell that is missing altogether.
    EXPECT_EQ(tables.GetShop_IapRow("cp_coin_1")->sale_tag, "");

    const Table_stringtableRow* text = tables.GetstringtableRow("K_3");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Japanese, "ja K_3");
}

// Once a load has completed, further calls do nothing, and a callback passed to them is not run.
// Code that may come late has to check isLoadComplete instead of waiting for its callback.
TEST_F(TableManagerTest, ASecondLoadAfterCompletionNeitherReloadsNorCallsBack) {
    FakeAssets assets(SmallTables());
    TableManager tables;
    tables.LoadAllData([] {});
    Table_Cat* cat = tables.GetCat();
    const Table_CatRow* row = tables.GetCatRow("OWO-01");
    // Forgets the ten requests of the first load, so that anything recorded from here on belongs
    // to the second call.
    assets.requested.clear();

    bool called = false;
    tables.LoadAllData([&] { called = true; });

    EXPECT_FALSE(called);
    EXPECT_TRUE(assets.requested.empty());
    // Unchanged addresses show that the tables were kept, not rebuilt with equal content. Row
    // pointers taken earlier therefore stay valid.
    EXPECT_EQ(tables.GetCat(), cat);
    EXPECT_EQ(tables.GetCatRow("OWO-01"), row);
}

// Without a callback the rows are filled in and can be looked up, but the manager does not report
// completion.
TEST_F(TableManagerTest, ALoadWithoutCallbackDoesNotCountAsCompleted) {
    FakeAssets assets(SmallTables());
    TableManager tables;
    tables.LoadAllData(nullptr);
    EXPECT_FALSE(tables.isLoadComplete());
    ASSERT_NE(tables.GetCatRow("OWO-01"), nullptr);

    // So a later load with a callback still runs, on fresh tables.
    Table_Cat* first = tables.GetCat();
    int calls = 0;
    tables.LoadAllData([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(tables.isLoadComplete());
    // The old address is only compared, not followed: the second load put new tables in place, so
    // pointers taken before it must not be used.
    EXPECT_NE(tables.GetCat(), first);
}

// By the time the callback runs, lookups already work, and a further LoadAllData from inside it
// does not run its own callback.
TEST_F(TableManagerTest, TheCallbackMayAskForTheTablesItWaitedFor) {
    FakeAssets assets(SmallTables());
    TableManager tables;
    // Starts at a value no row holds, so a callback that never ran can't pass for one that read
    // 60.
    int seen = -1;
    tables.LoadAllData([&] {
        seen = tables.GetConfigRow("grassSpawnSec")->value;
        tables.LoadAllData([] { FAIL() << "a completed load must not run again"; });
    });
    EXPECT_EQ(seen, 60);
}

// One broken text and the error it should cause. The name becomes part of the test's name, so it
// has to be unique and made of letters and digits only.
struct BadTableCase {
    const char* name;
    std::string asset;  // the table whose text is broken
    std::string text;   // its text; empty means the asset is missing
    std::vector<std::string> logFragments;
};

// Found by GoogleTest through the argument's namespace; it makes a failing case print its name.
void PrintTo(const BadTableCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenTable : public TableManagerTest, public ::testing::WithParamInterface<BadTableCase> {};

// Loads a set in which one table is broken and checks the state the manager is left in: no
// callback, not complete, nothing requested beyond that table, and only the earlier tables listed
// as loaded.
TEST_P(BrokenTable, StopsTheLoadAtThatTableWithoutCallback) {
    const BadTableCase& c = GetParam();
    std::map<std::string, std::string> texts = SmallTables();
    if (c.text.empty()) {
        texts.erase(c.asset);
    } else {
        texts[c.asset] = c.text;
    }
    FakeAssets assets(texts);
    LogCapture log(LogLevel::Error);
    TableManager tables;
    bool called = false;

    tables.LoadAllData([&] { called = true; });

    EXPECT_FALSE(called);
    EXPECT_FALSE(tables.isLoadComplete());
    // Nothing after the broken table was even asked for.
    std::vector<std::string> expected;
    // Builds the load order up to and including the broken table. For Config that is Booster, Cat,
    // Cat_Pot, Command, Config.
    for (const std::string& name : LoadOrder()) {
        expected.push_back(name);
        if (name == c.asset) break;
    }
    EXPECT_EQ(assets.requested, expected);
    // Every asset that was found is handed back, the broken one included.
    if (c.text.empty()) expected.pop_back();
    // A missing asset was requested but there was nothing to release, so its name has been taken
    // off the list. A broken text was delivered and must be released even though parsing it
    // failed.
    EXPECT_EQ(assets.released, expected);
    // The fragments name the table, row and column, so this also checks that the log leads a
    // content editor to the exact cell.
    for (const std::string& fragment : c.logFragments) {
        EXPECT_TRUE(log.Contains(fragment)) << "no log line with: " << fragment;
    }
    EXPECT_TRUE(log.Contains("failed to load"));
    // The driver's dump lists only the tables before the broken one.
    std::vector<std::string> listed;
    for (const auto& [name, rows] : tables.LoadedRowCounts()) listed.push_back(name);
    // Leaves out the broken table itself: for Cat only Booster remains, and for Booster the list
    // is empty.
    expected.assign(LoadOrder().begin(), std::find(LoadOrder().begin(), LoadOrder().end(), c.asset));
    EXPECT_EQ(listed, expected);
    // When another table is broken, the string table is never reached, yet its object exists and
    // is empty. When it is the broken one, its content is not checked.
    if (c.asset != "stringtable") {
        EXPECT_TRUE(tables.Getstringtable()->dicstringtableRow.empty());
    }
}

// The second header row is a mere "-", which is enough because that row is skipped; it must still
// be there, or the first data row would be skipped in its place.
const std::string kCatHeader = "id,name,description,price,probability,required_level,rarity\n-\n";
const std::string kStringHeader = "id,Korean,English,Japanese\n-\n";

// Rows and columns in the messages count from zero and include the two header rows. In the first
// case "ten" stands in the second data row and the fifth cell, hence row 3, column 4. Two cases
// fail on list length, not on a bad number: one amount for two listed stats, and two required
// levels where three are needed.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTable,
    ::testing::Values(BadTableCase{"FloatCellIsText",
                                   "Cat",
                                   kCatHeader + "OWO-01,C,D,1,10,\"1,1,1\",1\nOWO-02,C,D,1,ten,\"1,1,1\",1\n",
                                   {"Table_Cat: row 3, column 4 (probability)", "\"ten\""}},
                      BadTableCase{"IntCellIsFractional",
                                   "Config",
                                   "id,value\n-\ngrassSpawnSec,60\nwitherSec,1.5\n",
                                   {"Table_Config: row 3, column 1 (value)", "\"1.5\""}},
                      BadTableCase{"IntCellOverflows",
                                   "Shop_Iap",
                                   "h\nh\ncp_coin_1,t,99999999999,500,0,\n",
                                   {"Table_Shop_Iap: row 2, column 2 (iap_price_won)"}},
                      BadTableCase{"RowTooShort",
                                   "Cat",
                                   kCatHeader + "OWO-01,C,D,1,10,\"1,1,1\"\n",
                                   {"Table_Cat: row 2, column 6 (rarity)", "missing"}},
                      BadTableCase{"StringRowWithoutJapanese",
                                   "stringtable",
                                   kStringHeader + "1,확인,OK\n",
                                   {"Table_stringtable: row 2, column 3 (Japanese)"}},
                      BadTableCase{"IntListWithTextPiece",
                                   "Command",
                                   "h\nh\nHappiness_1,HAPPINESS,BASIC,K,0,\"HAPPINESS,FOOD\",\"20,x\",,,1\n",
                                   {"Table_Command: row 2, column 6 (plus_value)"}},
                      BadTableCase{"AmountsMissingForListedStats",
                                   "Command",
                                   "h\nh\nHappiness_1,HAPPINESS,BASIC,K,0,\"HAPPINESS,FOOD\",20,,,1\n",
                                   {"Table_Command: row 2, column 6 (plus_value)"}},
                      BadTableCase{"RequiredLevelNeedsThreeEntries",
                                   "Cat",
                                   kCatHeader + "OWO-01,C,D,1,10,\"1,1\",1\n",
                                   {"Table_Cat: row 2, column 5 (required_level)"}},
                      BadTableCase{
                          "MissingAsset", "Booster", "", {"Table_Booster: text asset \"Booster\" not found"}},
                      BadTableCase{"MissingStringTable", "stringtable", "", {"\"stringtable\" not found"}}),
    [](const ::testing::TestParamInfo<BadTableCase>& p) { return std::string(p.param.name); });

// Rows keep the order in which their ids first appear. Here "a" is entered with 1 and "b" with 2;
// the later "a,3" overwrites the value but not the position, giving a=3, b=2.
TEST_F(TableManagerTest, ALaterRowWithTheSameIdReplacesTheValueInTheFirstPlace) {
    Table_Config config;
    ASSERT_TRUE(
        config.LoadFromText("id,value\nkey,type\n"
                            "a,1\n"
                            "\n"
                            "b,2\n"
                            ",99\n"
                            "a,3\n"));
    // Collected by iterating, not by lookup, because the order is part of what is checked.
    std::vector<std::pair<std::string, int>> seen;
    for (const auto& [id, row] : config.dicConfigRow) seen.emplace_back(id, row.value);
    // The empty line and the row without an id are skipped; "a" keeps its first place.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"a", 3}, {"b", 2}}));
}

// The first two lines are skipped by position, whatever they contain: "a,1" and "b,2" look like
// data but are lost, and only "c" is kept. A content file must therefore have both header lines.
TEST_F(TableManagerTest, TheTwoHeaderRowsAreNeverRead) {
    Table_Config config;
    ASSERT_TRUE(config.LoadFromText("a,1\nb,2\nc,3\n"));
    EXPECT_EQ(config.dicConfigRow.size(), 1u);
    EXPECT_TRUE(config.dicConfigRow.Contains("c"));
}

// The row types are unrelated, so the lookups return a plain const void*, which is enough to
// compare with null and lets one loop cover nine tables.
struct LookupCase {
    const char* prefix;
    std::function<const void*(const TableManager&, const std::string&)> lookup;
};

// Separates two kinds of failed lookup. An empty id is treated as an error and logged with a stack
// trace; an unknown id is an ordinary result and stays silent. The string table is tested
// separately because it answers an empty id differently.
TEST_F(TableManagerTest, AnEmptyIdIsLoggedWithTheStackAndAMissingIdIsNone) {
    FakeAssets assets(SmallTables());
    TableManager tables;
    tables.LoadAllData([] {});
    const std::vector<LookupCase> cases = {
        {"Table_Booster is null [ id = ", [](auto& t, auto& id) { return (const void*)t.GetBoosterRow(id); }},
        {"Table_Cat is null [ id = ", [](auto& t, auto& id) { return (const void*)t.GetCatRow(id); }},
        {"Table_Cat_Pot is null [ id = ", [](auto& t, auto& id) { return (const void*)t.GetCat_PotRow(id); }},
        {"Table_Command is null [ id = ", [](auto& t, auto& id) { return (const void*)t.GetCommandRow(id); }},
        {"Table_Config is null [ id = ", [](auto& t, auto& id) { return (const void*)t.GetConfigRow(id); }},
        {"Table_Equipment is null [ id = ",
         [](auto& t, auto& id) { return (const void*)t.GetEquipmentRow(id); }},
        {"Table_Food is null [ id = ", [](auto& t, auto& id) { return (const void*)t.GetFoodRow(id); }},
        {"Table_Item is null [ id = ", [](auto& t, auto& id) { return (const void*)t.GetItemRow(id); }},
        {"Table_Shop_Iap is null [ id = ",
         [](auto& t, auto& id) { return (const void*)t.GetShop_IapRow(id); }},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.prefix);
        LogCapture log(LogLevel::Error);
        EXPECT_EQ(c.lookup(tables, ""), nullptr);
        // Must stop the test on failure, since the next line reads the first entry.
        ASSERT_EQ(log.Count(), 1u);
        const std::string line = log.Texts()[0];
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix check. The id would stand right before the comma; as it is empty, the comma
        // follows the prefix directly.
        EXPECT_EQ(line.rfind(std::string(c.prefix) + ", \nStackTraceInfo\n", 0), 0u) << line;
        EXPECT_NE(line.find("at "), std::string::npos) << "no stack in: " << line;

        // Drops the line from the empty id, so the count below belongs to the unknown id alone.
        log.Clear();
        EXPECT_EQ(c.lookup(tables, "no-such-id"), nullptr);
        EXPECT_EQ(log.Count(), 0u);
    }
}

// Text lookups never leave a caller with null for an empty id once the tables are loaded: they
// return row 130004, write the error and open an alert.
TEST_F(TableManagerTest, AnEmptyStringIdGivesTheMissingTextRowAndTheAlert) {
    FakeAssets assets(SmallTables());
    TableManager tables;
    tables.LoadAllData([] {});
    // Fixes the language, because the alert's message is taken from the current language's column.
    LocalizationManager::Instance().SetCurrentLanuage(Engine::SystemLanguage::Korean);
    LogCapture log(LogLevel::Error);

    const Table_stringtableRow* row = tables.GetstringtableRow("");

    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->id, "130004");
    EXPECT_TRUE(log.Contains("Table_stringtable is null [ id = , \nStackTraceInfo\n"));
    // The checks below read through the optional, so it must hold a dialog first.
    ASSERT_TRUE(dialog->open().has_value());
    EXPECT_EQ(dialog->open()->message, "[](텍스트 없음)");
    EXPECT_EQ(dialog->open()->positive, "OK");
    EXPECT_FALSE(dialog->open()->negative.has_value());
    // Closes the alert. Without this, the check further down that no dialog is open would fail on
    // the old one.
    EXPECT_TRUE(dialog->Press(true));

    // A missing non-empty id is only none: no alert, no log.
    log.Clear();
    EXPECT_EQ(tables.GetstringtableRow("Nope"), nullptr);
    EXPECT_FALSE(dialog->open().has_value());
    EXPECT_EQ(log.Count(), 0u);
}

// References are resolved during the load through the same empty-id path, but with the alert held
// back. The load still completes, and the row's name_ref points to the missing-text row, so
// callers need no null check for an empty cell.
TEST_F(TableManagerTest, AnEmptyNameCellIsLoggedButRaisesNoAlertWhileLoading) {
    std::map<std::string, std::string> texts = SmallTables();
    texts["Item"] = "h\nh\nBoosterRare,COIN,,60,5,0\n";
    FakeAssets assets(texts);
    LogCapture log(LogLevel::Error);
    TableManager tables;
    bool called = false;

    tables.LoadAllData([&] { called = true; });

    EXPECT_TRUE(called);
    EXPECT_FALSE(dialog->open().has_value());
    EXPECT_TRUE(log.Contains("Table_stringtable is null [ id = "));
    const Table_ItemRow* item = tables.GetItemRow("BoosterRare");
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->name_ref, nullptr);
    EXPECT_EQ(item->name_ref->id, "130004");
}

// Starts a second load while the first is reading Cat. The inner call is refused with an error and
// its callback is dropped; the outer load carries on and finishes, so the count is 1 and not 2.
TEST_F(TableManagerTest, ALoadStartedFromInsideALoadIsRefused) {
    FakeAssets assets(SmallTables());
    TableManager tables;
    int calls = 0;
    // Replaces the source that FakeAssets installed but still serves its texts. No release
    // function is given, so releases aren't recorded in this test.
    TextAssetSource::Set([&](const std::string& name) -> std::optional<std::string> {
        if (name == "Cat") tables.LoadAllData([&] { ++calls; });
        return assets.texts.at(name);
    });
    LogCapture log(LogLevel::Error);
    tables.LoadAllData([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains("LoadAllData called while loading"));
    EXPECT_NE(tables.GetCatRow("OWO-04"), nullptr);
}

// Before a load there is no missing-text row to fall back on, so even the string table answers an
// empty id with none, after logging it once.
TEST_F(TableManagerTest, LookupsBeforeAnyLoadFindNothingAndDoNotCrash) {
    TableManager tables;
    EXPECT_EQ(tables.GetCatRow("OWO-01"), nullptr);
    EXPECT_EQ(tables.GetCat(), nullptr);
    LogCapture log(LogLevel::Error);
    EXPECT_EQ(tables.GetstringtableRow(""), nullptr);
    EXPECT_EQ(log.Count(), 1u);
}

// Built on the engine fixture instead of TablesTest, as the test needs the shared manager
// instance. It therefore has to clear the text source itself.
class TableManagerInScene : public EngineFixture {
protected:
    void TearDown() override {
        TextAssetSource::Set(nullptr, nullptr);
        EngineFixture::TearDown();
    }
};

// Follows LocalString through three stages: no manager, rows loaded without completion, and
// completed. Only the last gives a text, so the completion state decides, not the mere presence of
// rows.
TEST_F(TableManagerInScene, TheShellReadsTextsOnlyOnceTheTablesHaveLoaded) {
    FakeAssets assets(SmallTables());
    EXPECT_EQ(TableManager::LocalString("K_1"), std::nullopt) << "no table manager yet";
    TableManager::Instance()->LoadAllData(nullptr);
    EXPECT_EQ(TableManager::LocalString("K_1"), std::nullopt) << "loaded, but not completed";
    // Runs a full load again, because the one without a callback did not count as completed.
    TableManager::Instance()->LoadAllData([] {});
    EXPECT_EQ(TableManager::LocalString("K_1"), "en K_1");
    EXPECT_EQ(TableManager::LocalString("no-such-id"), std::nullopt);
}

}  // namespace
}  // namespace Velqua::Test
