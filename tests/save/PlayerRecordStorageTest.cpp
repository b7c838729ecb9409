// The player record through its file: first-launch values, round trips of a new and a
// richly filled record, the stored layout (member names and order, the collection types
// a .NET reader expects), records of older builds, and the files other writers make.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/nrbf/DotNetTypes.h"
#include "engine/nrbf/NrbfReader.h"
#include "engine/nrbf/NrbfWriter.h"
#include "game/save/CommonDataRecord.h"
#include "game/save/PlayerRecordJson.h"
#include "tests/nrbf/NrbfTestUtil.h"
#include "tests/nrbf/PlayerRecordFixture.h"
#include "tests/save/SaveFixture.h"

namespace Velqua::Test {
namespace {

using namespace Engine::Nrbf;
using Engine::DateTime;
using Engine::DateTimeKind;

class PlayerRecordStorageTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        LoadTables();
    }

    // Saves the record, reads it back into a fresh object the way start-up does.
    std::shared_ptr<CommonData> SaveAndLoad(CommonData& data) {
        data.Save();
        auto loaded = std::make_shared<CommonData>();
        // A failed open is recorded but does not stop the helper; the caller then gets an
        // initialized record without the saved values, and its own comparisons fail too.
        EXPECT_TRUE(LocalDataManager::Instance().Open(*loaded));
        // Open only reads what the file holds. Initialize then adds what the game indexes but the
        // record lacks, so callers see the record as the game would use it.
        loaded->Initialize();
        return loaded;
    }

    // Moves many members away from their first-launch values, so that one lost or swapped on the
    // way through the file shows up in a comparison. Several tests check exact values from here;
    // change them together.
    static void FillRichly(CommonData& d) {
        d.catGrowTall = 17;
        // The times here cover all three kinds, Local, Utc and Unspecified, because the stored
        // form has to keep the kind as well as the ticks.
        d.coinTreeAdTime = DateTime(2026, 12, 24, 11, 0, 0, DateTimeKind::Local);
        d.growStepAdTime = DateTime(2026, 12, 25, 0, 0, 0, DateTimeKind::Utc);
        d.isIapLong = true;
        d.isIapSpeed = true;
        d.defendHealthTime = DateTime(2026, 12, 24, 12, 30, 0, DateTimeKind::Local);
        d.defendHappinessTime = DateTime(2027, 1, 1, 0, 0, 0, DateTimeKind::Unspecified);
        d.grassSpawnSec = 42.25f;
        d.coinTreeUpgradeCount = 5;
        // A tick is 100 ns, so this adds 0.1234567 s. A store that rounded to milliseconds would
        // lose the last four digits and fail the tick comparison.
        d.happinessFreeTime = DateTime(2026, 12, 24, 10, 10, 0, DateTimeKind::Local).AddTicks(1234567);
        d.healthAdTime = DateTime(2026, 12, 24, 10, 20, 0, DateTimeKind::Local);
        d.AddCoin(98765);
        d.SetFoodIndex(1);
        // Only the first and the last slot are filled. Those between keep their empty ids, which
        // the layout test needs for its check of shared strings.
        d.GetCatFlowerData(0).Spawn(Now(), d);
        d.GetCatFlowerData(29).SpawnCheat("OWO-03", d);
        d.AddGoalTime(E_Booster::RARE_IAP, 123456);
        d.GetEquipmentData(E_Equipment::WATER)->Upgrade();
        d.AddCatCollectData("OWO-01");
        // The same id a second time raises the count of the one entry to 2.
        d.AddCatCollectData("OWO-01");
        d.GetCatCollectData("OWO-03").isShowSilver = true;
        d.PurchaseRarePlus();
        // 4 goes in before 1 on purpose: the list keeps the order of the calls, and a sorted one
        // would read {1, 4}.
        d.SetTutorialWatched(4);
        d.SetTutorialWatched(1);
        d._catFlowerGrowData.Increase(E_Stat::FULLNESS, 55.5f);
        d._catFlowerGrowData.SetGoalTime(E_Stat::HEALTH, 90);
        d.SetGrowStepTimer(1);
        d.SetGrowCat("OWO-32");
        d.SetSeed("SEED-02");
        d.SetBestTall("OWO-32", 140);
        d.AddHarvestCount("OWO-31");
        // Has to follow the harvest: a harvested cat counts as new until its details are viewed,
        // and the round trip expects this one to be no longer new.
        d.SetCatDetailView("OWO-31");
    }
};

TEST_F(PlayerRecordStorageTest, FirstLaunchHasTheStartingValuesAndSurvivesARoundTrip) {
    CommonData& d = NewRecord();
    // An assertion, not an expectation, since the code after it relies on the size; the same goes
    // for the two lists below.
    ASSERT_EQ(d._listCatFlowerData.size(), 30u);
    for (const CatFlowerData& slot : d._listCatFlowerData) {
        EXPECT_FALSE(slot.spawned);
        EXPECT_EQ(slot.goalTime, 0);
        EXPECT_EQ(slot.catId, "");
    }
    ASSERT_EQ(d._listBoosterData.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        // A booster's place in the list equals its enum value, so order is part of what a new
        // record must get right.
        EXPECT_EQ(d._listBoosterData[static_cast<size_t>(i)].eBooster, static_cast<E_Booster>(i));
        EXPECT_EQ(d._listBoosterData[static_cast<size_t>(i)].goalTime, 0);
    }
    ASSERT_EQ(d._listEquipmentData.size(), 3u);
    EXPECT_EQ(d._listEquipmentData[1].eEquipment, E_Equipment::WATER);
    for (const EquipmentData& e : d._listEquipmentData) EXPECT_EQ(e.level, 1);
    EXPECT_EQ(d.foodIndex(), 3);
    EXPECT_FLOAT_EQ(d.grassSpawnSec, 60.0f);
    EXPECT_FALSE(d._catId.has_value());
    // A new record's food has never been set: about minus the seconds since 2020.
    EXPECT_EQ(d.GetCoolTime(E_GoalTime::FOOD), -Now());

    auto loaded = SaveAndLoad(d);
    // The dumps stand in for a member-by-member comparison. That works because the dump names
    // every stored member, which a test further down checks.
    EXPECT_EQ(PlayerRecordJson::ToJson(*loaded), PlayerRecordJson::ToJson(d));
}

TEST_F(PlayerRecordStorageTest, RichlyFilledRecordRoundTripsMemberForMember) {
    CommonData& d = NewRecord();
    FillRichly(d);
    auto loaded = SaveAndLoad(d);
    EXPECT_EQ(PlayerRecordJson::ToJson(*loaded), PlayerRecordJson::ToJson(d))
        << PlayerRecordJson::ToJson(*loaded).dump(1);
    // Spot checks that the comparison above saw real values.
    EXPECT_EQ(loaded->nyangCoin(), 98765);
    EXPECT_EQ(loaded->GetCatFlowerData(29).catId, "OWO-03");
    EXPECT_EQ(loaded->coinTreeAdTime.Kind(), DateTimeKind::Local);
    EXPECT_EQ(loaded->growStepAdTime.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(loaded->happinessFreeTime.Ticks(), d.happinessFreeTime.Ticks());
    EXPECT_EQ(loaded->GetEquipmentLevel(E_Equipment::WATER), 2);
    EXPECT_EQ(loaded->GetCatCollectData("OWO-01").count, 2);
    EXPECT_EQ(loaded->_listTutorialWatch, (std::vector<int>{4, 1}));
    EXPECT_EQ(loaded->GetBestTall("OWO-32"), 140);
    EXPECT_FALSE(loaded->GetCatNew("OWO-31"));
}

TEST_F(PlayerRecordStorageTest, WritesTheMembersAndCollectionLayoutOfTheStoredForm) {
    CommonData& d = NewRecord();
    // Filled so that the lists and dictionaries have elements; with empty ones the comparisons of
    // the element classes below would be skipped.
    FillRichly(d);
    Graph ours;
    ClassObject* root = CommonDataRecord::ToGraph(d, ours);
    Graph reference;
    ClassObject* expected = NrbfFixture::BuildPlayerRecord(reference);
    ASSERT_EQ(root->MemberCount(), 34u);
    // Compared position by position, so a member that moved fails just like one that was renamed
    // or changed its type.
    for (size_t i = 0; i < expected->MemberCount(); ++i) {
        EXPECT_EQ(root->MemberName(i), expected->MemberName(i));
        EXPECT_EQ(root->MemberTypeAt(i), expected->MemberTypeAt(i)) << root->MemberName(i);
    }
    // The nested classes carry the same members and types as well.
    auto expectSameMembers = [](const ClassObject* a, const ClassObject* b, const char* what) {
        // Stops here on a missing class, before either pointer is used. The assertion leaves only
        // the lambda, so the other classes are still compared.
        ASSERT_TRUE(a && b) << what;
        EXPECT_EQ(a->TypeName(), b->TypeName()) << what;
        ASSERT_EQ(a->MemberCount(), b->MemberCount()) << what;
        for (size_t i = 0; i < a->MemberCount(); ++i) {
            EXPECT_EQ(a->MemberName(i), b->MemberName(i)) << what;
            EXPECT_EQ(a->MemberTypeAt(i), b->MemberTypeAt(i)) << what << " " << a->MemberName(i);
        }
    };
    expectSameMembers(root->GetClass("_catFlowerGrowData"), expected->GetClass("_catFlowerGrowData"),
                      "care stats");
    for (const char* list :
         {"_listCatFlowerData", "_listBoosterData", "_listEquipmentData", "_listTutorialWatch"}) {
        expectSameMembers(root->GetClass(list), expected->GetClass(list), list);
        auto a = DotNetTypes::ReadList(*root->GetClass(list));
        auto b = DotNetTypes::ReadList(*expected->GetClass(list));
        ASSERT_TRUE(a && b) << list;
        // The first element speaks for the list, since its elements share one class. The tutorial
        // list holds plain integers, for which AsClass gives null, so it ends with the list's own
        // members.
        if (a->Count() > 0 && b->Count() > 0 && a->At(0).AsClass())
            expectSameMembers(a->At(0).AsClass(), b->At(0).AsClass(), list);
    }
    for (const char* dic : {"_dicGoalTime", "_dicCatCollectData", "_dicBestTall", "_dicCatDetailView"}) {
        expectSameMembers(root->GetClass(dic), expected->GetClass(dic), dic);
        auto a = DotNetTypes::ReadDictionary(*root->GetClass(dic));
        auto b = DotNetTypes::ReadDictionary(*expected->GetClass(dic));
        ASSERT_TRUE(a && b) << dic;
        // The comparer's class is part of the stored dictionary, so it must carry the type name
        // that the reference has.
        EXPECT_EQ(a->comparer->TypeName(), b->comparer->TypeName()) << dic;
        // As with the lists, the first value is enough, and dictionaries with plain numbers as
        // values have no class to compare.
        if (!a->entries.empty() && !b->entries.empty() && a->entries[0].second.AsClass())
            expectSameMembers(a->entries[0].second.AsClass(), b->entries[0].second.AsClass(), dic);
    }
    // Thirty fruit slots in a backing array of 32, as List<T> grows.
    auto fruits = DotNetTypes::ReadList(*root->GetClass("_listCatFlowerData"));
    ASSERT_TRUE(fruits);
    EXPECT_EQ(fruits->size, 30);
    // List<T> starts at a capacity of 4 and doubles: 4, 8, 16, 32. Thirty elements therefore leave
    // two unused places, and the count is stored separately from the array.
    EXPECT_EQ(fruits->items->Size(), 32u);
    // The string-keyed dictionaries share one comparer; the empty ids one string.
    EXPECT_EQ(root->GetClass("_dicBestTall")->Find("Comparer")->AsNode(),
              root->GetClass("_dicCatCollectData")->Find("Comparer")->AsNode());
    // Compares the nodes, not their text: two separate empty strings would be equal in content and
    // still fail. Slots 1 and 2 serve because neither was filled.
    EXPECT_EQ(fruits->At(1).AsClass()->Find("catId")->AsNode(),
              fruits->At(2).AsClass()->Find("catId")->AsNode());
    // The element type is written with the name of its library inside the generic type's name, so
    // a change to either alters the stored type.
    EXPECT_EQ(root->GetClass("_listBoosterData")->TypeName(),
              "System.Collections.Generic.List`1[[Velqua.BoosterData, " + std::string(kGameLibrary) + "]]");
}

TEST_F(PlayerRecordStorageTest, ReadsTheRecordAsAnotherWriterLaidItOut) {
    Graph g;
    NrbfFixture::BuildPlayerRecord(g);
    auto bytes = NrbfWriter::Write(g);
    ASSERT_TRUE(bytes);
    // Nothing has been saved in this test, so the record's folder may not exist yet.
    std::filesystem::create_directories(std::filesystem::path(RecordPath()).parent_path());
    Nrbf::WriteFile(RecordPath(), *bytes);

    CommonData d;
    ASSERT_TRUE(LocalDataManager::Instance().Open(d));
    d.Initialize();
    EXPECT_EQ(d.catGrowTall, 123);
    EXPECT_EQ(d._nNyangCoin, 987654);
    EXPECT_EQ(*d._dicGoalTime.Find(E_GoalTime::FOOD), 161000000);
    EXPECT_EQ(d._listCatFlowerData.size(), 30u);
    EXPECT_EQ(d.GetCatFlowerData(4).catId, "OWO-05");
    EXPECT_EQ(d.GetBoosterData(E_Booster::WITHER_BLOCK_IAP).goalTime, 5000);
    EXPECT_EQ(d.GetEquipmentLevel(E_Equipment::FENCE), 3);
    EXPECT_EQ(d.GetCatCollectData("OWO-05").count, 31);
    EXPECT_EQ(d._listTutorialWatch, (std::vector<int>{1, 4}));
    // NaN is unequal to everything, itself included, so it needs isnan. The stored NaN must come
    // through both reading and Initialize unchanged.
    EXPECT_TRUE(std::isnan(d._catFlowerGrowData._health));
    EXPECT_EQ(d.CatId(), "POT_CAT-03");
    EXPECT_EQ(d.SeedId(), "");
    EXPECT_EQ(d.GetBestTall("POT_CAT-03"), 48);
    EXPECT_FALSE(d.GetCatNew("POT_CAT-03"));
}

TEST_F(PlayerRecordStorageTest, ARecordWithoutTheThreeLaterDictionariesLoadsWithThemCreated) {
    CommonData& d = NewRecord();
    // Seven coins tell the loaded record from a new one, which would also have all three
    // dictionaries.
    d.AddCoin(7);
    Graph g;
    ClassObject* root = CommonDataRecord::ToGraph(d, g);
    g.SetRoot(Value(root));
    // Asserting the removal proves that the member was there; after a rename the test would
    // otherwise pass without having removed anything.
    for (const char* name : {"_dicBestTall", "_dicHarvestCount", "_dicCatDetailView"})
        ASSERT_TRUE(root->Remove(name));
    auto bytes = NrbfWriter::Write(g);
    ASSERT_TRUE(bytes);
    Nrbf::WriteFile(RecordPath(), *bytes);

    // Goes through UserData, as the game does, instead of opening the file directly, so the
    // dictionaries must exist by the time the record is handed out.
    UserData::Instance().Initialize();
    CommonData* loaded = UserData::Instance().commonData();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->nyangCoin(), 7);
    ASSERT_TRUE(loaded->_dicBestTall && loaded->_dicHarvestCount && loaded->_dicCatDetailView);
    loaded->SetBestTall("OWO-31", 50);
    // A lower height after a higher one: 40 must not replace 50.
    loaded->SetBestTall("OWO-31", 40);
    EXPECT_EQ(loaded->GetBestTall("OWO-31"), 50);
    // A best height alone does not make a cat new. The harvest below turns this to true, and
    // viewing the details turns it back to false.
    EXPECT_FALSE(loaded->GetCatNew("OWO-31"));
    loaded->AddHarvestCount("OWO-31");
    EXPECT_TRUE(loaded->GetCatNew("OWO-31"));
    loaded->SetCatDetailView("OWO-31");
    EXPECT_FALSE(loaded->GetCatNew("OWO-31"));
}

TEST_F(PlayerRecordStorageTest, ARecordLackingListsAndSlotsGetsWhatTheGameIndexes) {
    CommonData& d = NewRecord();
    // Lists that are too short, as opposed to missing ones: after loading they must be back at 30
    // and 6 entries.
    d._listCatFlowerData.resize(3);
    d._listBoosterData.resize(2);
    d._listEquipmentData.erase(d._listEquipmentData.begin());  // no speaker
    // With the speaker erased, the water equipment has moved to index 0, so this is its level. The
    // 9 is above what the game allows and must come back as 4.
    d._listEquipmentData[0].level = 9;
    auto loaded = SaveAndLoad(d);
    EXPECT_EQ(loaded->_listCatFlowerData.size(), 30u);
    ASSERT_EQ(loaded->_listBoosterData.size(), 6u);
    // An added booster must also carry the enum value of its place, here the last one, not a
    // default.
    EXPECT_EQ(loaded->_listBoosterData[5].eBooster, E_Booster::WITHER_BLOCK_IAP);
    // The speaker was erased above, so a non-null result means it was put back. The lookup goes by
    // kind, not by place in the list.
    ASSERT_NE(loaded->GetEquipmentData(E_Equipment::SPEAKER), nullptr);
    EXPECT_EQ(loaded->GetEquipmentLevel(E_Equipment::WATER), 4);
}

TEST_F(PlayerRecordStorageTest, AFileWrittenInPlaceWithAnOlderLongerTailStillReads) {
    CommonData& d = NewRecord();
    d.AddCoin(3);
    d.Save();
    auto bytes = Nrbf::ReadFile(RecordPath());
    // What an in-place rewrite over a longer record leaves behind the end marker.
    bytes.insert(bytes.end(), 500, 0x5A);
    Nrbf::WriteFile(RecordPath(), bytes);
    CommonData loaded;
    ASSERT_TRUE(LocalDataManager::Instance().Open(loaded));
    EXPECT_EQ(loaded.nyangCoin(), 3);
}

TEST_F(PlayerRecordStorageTest, SavingTakesTheLeaveTimeAndTheSameStateWritesTheSameBytes) {
    CommonData& d = NewRecord();
    FillRichly(d);
    // Moves the clock on after the record was filled, so the leave time checked below can only
    // come from the save itself.
    Advance(125);
    d.Save();
    EXPECT_EQ(d._nLeaveTime, Now());
    auto first = Nrbf::ReadFile(RecordPath());
    // The test clock stands still between the two saves. If it moved, the leave time would differ
    // and so would the bytes.
    d.Save();
    EXPECT_EQ(Nrbf::ReadFile(RecordPath()), first);
}

TEST_F(PlayerRecordStorageTest, FirstLaunchWithoutTablesTakesTheSpawnIntervalOnceTheyAreLoaded) {
    // SetUp has already loaded the tables, so they are released to get a launch without them.
    TableManager::Release();
    CommonData d;
    d.FirstLaunch();
    d.Initialize();
    // Zero marks an interval not yet taken. Initialize leaves it so while there are no tables and
    // fills it in on a later call, which means it must be callable more than once.
    EXPECT_EQ(d.grassSpawnSec, 0.0f);
    LoadTables();
    d.Initialize();
    EXPECT_FLOAT_EQ(d.grassSpawnSec, 60.0f);
}

}  // namespace
}  // namespace Velqua::Test

namespace Velqua::Test {
namespace {

TEST_F(PlayerRecordStorageTest, TheDumpNamesEveryStoredMemberWithReadableKeysAndTimes) {
    CommonData& d = NewRecord();
    FillRichly(d);
    nlohmann::json j = PlayerRecordJson::ToJson(d);
    Graph g;
    ClassObject* root = CommonDataRecord::ToGraph(d, g);
    // Equal sizes together with every name being found mean that the dump has no additional
    // members either.
    ASSERT_EQ(j.size(), root->MemberCount());
    for (size_t i = 0; i < root->MemberCount(); ++i)
        EXPECT_TRUE(j.contains(root->MemberName(i))) << root->MemberName(i);
    EXPECT_TRUE(j["_dicGoalTime"].contains("FOOD"));
    EXPECT_EQ(j["_listBoosterData"][3]["eBooster"], "RARE_IAP");
    // Pairs that start with a string make a JSON object here, while the plain numbers in the
    // tutorial check below make an array.
    EXPECT_EQ(j["_listEquipmentData"][1],
              (nlohmann::json{{"eEquipment", "WATER"}, {"level", 2}, {"displayLevel", 2}}));
    EXPECT_EQ(j["_dicCatCollectData"]["OWO-01"]["count"], 2);
    // The end of the text shows the kind: Z for Utc and nothing for Unspecified. A Local time
    // depends on the machine's zone, so the next check compares with the conversion itself, not
    // with fixed text.
    EXPECT_EQ(j["growStepAdTime"], "2026-12-25T00:00:00.0000000Z");
    EXPECT_EQ(j["coinTreeAdTime"], d.coinTreeAdTime.ToIso8601());
    EXPECT_EQ(j["defendHappinessTime"], "2027-01-01T00:00:00.0000000");
    EXPECT_TRUE(j["grassSpawnSec"].is_number_float());
    // 55.5 is exact in binary, so the stored float equals the double literal without a tolerance.
    EXPECT_EQ(j["_catFlowerGrowData"]["_fullness"], 55.5);
    EXPECT_EQ(j["_listTutorialWatch"], (nlohmann::json{4, 1}));
    EXPECT_EQ(j["_listCatFlowerData"].size(), 30u);
    EXPECT_EQ(j["_seedId"], "SEED-02");
    CommonData fresh;
    // This record has had neither FirstLaunch nor Initialize. Members without a value are dumped
    // as null, not left out, so the set of names stays the same.
    EXPECT_TRUE(PlayerRecordJson::ToJson(fresh)["_catId"].is_null());
    EXPECT_TRUE(PlayerRecordJson::ToJson(fresh)["_dicBestTall"].is_null());
}

}  // namespace
}  // namespace Velqua::Test
