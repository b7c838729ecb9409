// The record's arithmetic on time and chance: standard seconds, fruits grown while away,
// wither loss when the food ran out, care-stat catch-up with and without protection,
// the water and fence bonuses, grow steps with the speed purchase, the rare weights and
// the cat draw, and the clamps of coins and stats.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/util/Random.h"
#include "tests/save/SaveFixture.h"

namespace Velqua::Test {
namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::TimeSpan;

class RecordArithmeticTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        LoadTables();
    }
};

TEST_F(RecordArithmeticTest, StandardSecondsRoundHalvesToEven) {
    struct Case {
        int64_t ticksAfter2020;
        int expected;
    } cases[] = {{0, 0},
                 {TimeSpan::TicksPerSecond / 2, 0},
                 {TimeSpan::TicksPerSecond * 3 / 2, 2},
                 {TimeSpan::TicksPerSecond * 5 / 2, 2},
                 {TimeSpan::TicksPerSecond * 5 / 2 + 1, 3},
                 {-TimeSpan::TicksPerSecond * 3 / 2, -2},
                 {TimeSpan::TicksPerDay, 86400}};
    for (const Case& c : cases) {
        DateTime t(CommonData::StandardDate().Ticks() + c.ticksAfter2020, DateTimeKind::Local);
        EXPECT_EQ(CommonData::DiffFromStandard(t), c.expected) << c.ticksAfter2020;
    }
    Engine::LogCapture log(Engine::LogLevel::Error);
    // Eighty years are about 2.5 billion seconds, more than an int holds, so the result is pinned
    // to INT32_MAX and an error is logged instead of the count wrapping round.
    EXPECT_EQ(CommonData::DiffFromStandard(DateTime(2100, 1, 1, 0, 0, 0, DateTimeKind::Local)), INT32_MAX);
    EXPECT_TRUE(log.Contains("out of range"));
}

// Fruits grown while away: config grassSpawnSec is 60, grassGrowSec 600 with water 25%.
TEST_F(RecordArithmeticTest, TimeAwayFillsEmptySlotsOneSpawnIntervalApartFromTheLeaveTime) {
    // An interval counts only once it has been passed: n spawns need more than n * 60 s. So 601 s
    // gives ten and 60 s gives none. With 181 s there are three spawns, and since slots 0 and 2
    // are taken they land in 1, 3 and 4.
    struct Case {
        const char* name;
        int away;
        std::vector<int> preSpawned;
        std::vector<int> expectFilled;  // slot indexes, in spawn order
    } cases[] = {
        {"ten intervals and a second", 10 * 60 + 1, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"exactly one interval fills none", 60, {}, {}},
        {"a second more than one interval fills one", 61, {}, {0}},
        {"spawned slots are passed over without using time", 3 * 60 + 1, {0, 2}, {1, 3, 4}},
        {"a day fills every slot",
         86400,
         {},
         [] {
             std::vector<int> all;
             for (int i = 0; i < 30; ++i) all.push_back(i);
             return all;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommonData& d = NewRecord();
        d.SetFoodIndex(3);  // food for 10800 s
        for (int i : c.preSpawned) d.GetCatFlowerData(i).SpawnCheat("OWO-01", d);
        d.Save();
        int leave = d._nLeaveTime;
        Advance(c.away);
        d.CalculateOfflineTime();
        for (size_t k = 0; k < c.expectFilled.size(); ++k) {
            const CatFlowerData& slot = d.GetCatFlowerData(c.expectFilled[k]);
            EXPECT_TRUE(slot.spawned) << c.expectFilled[k];
            // A day outlasts the 10800 s of food, and starved time eats into the wither time, so
            // the exact numbers are checked only for the shorter absences.
            if (c.away < 10800) {  // all of it fed
                // k counts spawns, not slots. The first spawn is dated at the leave time itself,
                // and growth takes 600 s less 25 %, which is 450. Slot 3 of the pre-spawned case
                // is k = 1, so it is due at leave + 60 + 450 = leave + 510.
                EXPECT_EQ(slot.goalTime, leave + static_cast<int>(k) * 60 + 450) << c.expectFilled[k];
                // This 450 is a different sum from the growth time: a wither time of 300 s
                // lengthened by the fence's 50 %.
                EXPECT_EQ(slot.witherRemainTime, 450);
            }
            EXPECT_FALSE(slot.catId.empty());
        }
        int spawned = 0;
        for (const CatFlowerData& slot : d._listCatFlowerData) spawned += slot.spawned;
        EXPECT_EQ(spawned, static_cast<int>(c.expectFilled.size() + c.preSpawned.size()));
    }
}

// Slot 0 ripens after 600 s, long before the food ends at 10800 s, so it is in blossom for the
// whole 100 s without food and loses exactly these: 450 - 100 = 350.
TEST_F(RecordArithmeticTest, FoodRunningOutWhileAwayWithersBlossomedFruitsForTheStarvedTime) {
    CommonData& d = NewRecord();
    d.SetFoodIndex(3);
    d.GetCatFlowerData(0).SpawnCheat("OWO-01", d);  // blossoms after 600 s
    d.Save();
    Advance(10800 + 100);                           // the food ran out 100 s ago
    d.GetCatFlowerData(1).SpawnCheat("OWO-01", d);  // still growing: keeps its time
    d.CalculateOfflineTime();
    EXPECT_EQ(d.GetCatFlowerData(0).witherRemainTime, 450 - 100);
    EXPECT_EQ(d.GetCatFlowerData(1).witherRemainTime, 450);
    EXPECT_EQ(d.GetCoolTime(E_GoalTime::FOOD), 10800);
    // The fed time spawned the others, starting at the leave time.
    EXPECT_TRUE(d.GetCatFlowerData(2).spawned);
    // Coming back again at once loses nothing more.
    d.CalculateOfflineTime();
    EXPECT_EQ(d.GetCatFlowerData(0).witherRemainTime, 350);
}

// With a period of 300 s, 1000 s overdue means passes at 1000, 700, 400 and 100 s ago, so 50 falls
// to 46. Protection works out as time taken off the overdue: 1000 - 700 leaves 300, with passes at
// 300 and 0, so two points go. A time that has only just come still costs one point, and 100000 s
// would cost 334, which stops at zero.
TEST_F(RecordArithmeticTest, CareStatCatchUpLosesAPointPerPeriodBegunExceptWhileProtected) {
    struct Case {
        const char* name;
        double overdue;
        double protection;  // seconds from now; 0 = none
        float amount;
        float expected;
    } cases[] = {{"1000 s over, no protection", 1000, 0, 50, 46},
                 {"protected for 700 s more", 1000, 700, 50, 48},
                 {"protection longer than the time away", 1000, 5000, 50, 50},
                 {"time just came: one pass", 0, 0, 50, 49},
                 {"never below zero", 100000, 0, 3, 0},
                 {"empty stays empty", 1000, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CatFlowerGrowData g;
        g._health = c.amount;
        g._healthTime = Engine::DeviceClock::Now().AddSeconds(-c.overdue);
        g.CalculateOfflineStat(E_Stat::HEALTH, 300, c.protection);
        EXPECT_FLOAT_EQ(g._health, c.expected);
        // The next loss is a full period from now in each of the cases, even when protection
        // covered everything. Keeping the old rhythm would make the first case due in 200 s.
        EXPECT_EQ(g._healthTime, Engine::DeviceClock::Now().AddSeconds(300));
    }
}

TEST_F(RecordArithmeticTest, CatchUpThroughTheRecordProtectsHealthAndHappinessButNeverFullness) {
    CommonData& d = NewRecord();
    CatFlowerGrowData& g = d._catFlowerGrowData;
    g._happiness = g._fullness = g._health = 50;
    g._happinessTime = g._fullnessTime = g._healthTime = Engine::DeviceClock::Now().AddSeconds(-1000);
    d.defendHappinessTime = Engine::DeviceClock::Now().AddSeconds(700);
    // A protection that has ended counts as none, although it ended only 10 s ago: health loses
    // the full four points.
    d.defendHealthTime = Engine::DeviceClock::Now().AddSeconds(-10);
    g.CalculateOfflineTime(d);
    EXPECT_FLOAT_EQ(g._happiness, 48);
    EXPECT_FLOAT_EQ(g._fullness, 46);
    EXPECT_FLOAT_EQ(g._health, 46);
    // A stat whose time is still ahead is left alone.
    DateTime ahead = g._fullnessTime;
    g.CalculateOfflineTime(d);
    EXPECT_EQ(g._fullnessTime, ahead);
    EXPECT_FLOAT_EQ(g._fullness, 46);
}

TEST_F(RecordArithmeticTest, AFarProtectionOrAZeroPeriodEndsAtOnce) {
    CatFlowerGrowData g;
    g._happiness = 80;
    // The earliest date is some 64 billion seconds back, over 200 million periods of 300 s. The
    // protection of 250 billion seconds outlasts that, so nothing may be lost, and stepping
    // through the periods one by one would not end at once.
    g._happinessTime = DateTime::MinValue();
    g.CalculateOfflineStat(E_Stat::HAPPINESS, 300, 2.5e11);  // covered for millennia
    EXPECT_FLOAT_EQ(g._happiness, 80);
    Engine::LogCapture log(Engine::LogLevel::Error);
    g._happinessTime = Engine::DeviceClock::Now().AddSeconds(-10);
    // A period of zero would never bring the next time past now, so the call has to log an error
    // and leave the stat as it is.
    g.CalculateOfflineStat(E_Stat::HAPPINESS, 0, 0);
    EXPECT_TRUE(log.Contains("positive"));
    EXPECT_FLOAT_EQ(g._happiness, 80);
}

TEST_F(RecordArithmeticTest, StatsStayWithinZeroAndAHundred) {
    CatFlowerGrowData g;
    g._happiness = 80;
    g.Increase(E_Stat::HAPPINESS, 30);
    EXPECT_FLOAT_EQ(g._happiness, 100);
    g._health = 3;
    g.Decrease(E_Stat::HEALTH, 5);
    EXPECT_FLOAT_EQ(g._health, 0);
    EXPECT_FLOAT_EQ(g.GetAllAmount(), 100);
}

TEST_F(RecordArithmeticTest, WaterShortensGrowthAndFenceLengthensBlossom) {
    // Fractions of growth round up: 7 s less 10 % is 6.3 and gives 7, 601 s less 25 % is 450.75
    // and gives 451. At 100 % or more the result stops at 1 s, so a fruit's goal is still later
    // than its spawn time.
    struct Grow {
        int grow;
        float water;
        int expected;
    } grows[] = {{600, 25, 450}, {600, 0, 600}, {600, 100, 1}, {600, 150, 1}, {7, 10, 7}, {601, 25, 451}};
    for (const Grow& c : grows)
        EXPECT_EQ(CatFlowerData::GrowSecondsWithWater(c.grow, c.water), c.expected)
            << c.grow << " " << c.water;
    // Here the fraction is dropped instead: 301 s plus 50 % is 451.5 and gives 451. A fence of 100
    // % doubles the time.
    struct Wither {
        int wither;
        float fence;
        int expected;
    } withers[] = {{300, 50, 450}, {300, 0, 300}, {301, 50, 451}, {3600, 100, 7200}};
    for (const Wither& c : withers)
        EXPECT_EQ(CatFlowerData::WitherSecondsWithFence(c.wither, c.fence), c.expected)
            << c.wither << " " << c.fence;

    // Through a spawn with the owned levels: water level 2 is 100 %, fence level 2 is 0 %.
    CommonData& d = NewRecord();
    d.GetEquipmentData(E_Equipment::WATER)->Upgrade();
    d.GetEquipmentData(E_Equipment::FENCE)->Upgrade();
    CatFlowerData slot;
    slot.Spawn(1000, d);
    EXPECT_EQ(slot.goalTime, 1001);
    EXPECT_EQ(slot.witherRemainTime, 300);
    slot.Spawn(5000, d);  // already spawned: nothing changes
    EXPECT_EQ(slot.goalTime, 1001);
    // Unlike Spawn, SpawnCheat starts over in a slot that is already taken, and it uses the full
    // 600 s although the water level would cut growth to 1 s.
    slot.SpawnCheat("OWO-03", d);  // no water bonus
    EXPECT_EQ(slot.GetCatFlowerGoalTime(), 600);
    EXPECT_EQ(slot.catId, "OWO-03");
}

TEST_F(RecordArithmeticTest, GrowStepsUseTheirConfigAndTheSpeedPurchase) {
    CommonData& d = NewRecord();
    d.SetGrowStepTimer(1);
    EXPECT_EQ(d.GrowStep(), 1);
    EXPECT_EQ(d.GrowStepTimer(), Engine::DeviceClock::Now().AddSeconds(600));
    d.isIapSpeed = true;  // "iap_spped" is 20 %
    d.SetGrowStepTimer(1);
    EXPECT_EQ(d.GrowStepTimer(), Engine::DeviceClock::Now().AddSeconds(480));
    DateTime before = d.GrowStepTimer();
    // Step 3 changes the step but leaves the running timer as it was, so a caller must not expect
    // a fresh time from it.
    d.SetGrowStepTimer(3);
    EXPECT_EQ(d.GrowStep(), 3);
    EXPECT_EQ(d.GrowStepTimer(), before);
    d.DecreaseGrowStepTime(80);
    EXPECT_EQ(d.GrowStepTimer(), Engine::DeviceClock::Now().AddSeconds(400));
}

TEST_F(RecordArithmeticTest, RareCatsWeighMoreWithBoostersPerkSpeakerAndFood) {
    Table_CatRow rare;
    rare.probability = 2;
    rare.rarity = 2;
    Table_CatRow common;
    common.probability = 5;
    common.rarity = 1;
    CommonData& d = NewRecord();
    // Speaker level 1 is 10 %, the food 20 %.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        float bonus;
    } cases[] = {{"speaker and food", [] {}, 0.3f},
                 {"coin booster", [&] { d.AddGoalTime(E_Booster::RARE_COIN, Now() + 60); }, 0.8f},
                 {"store booster", [&] { d.AddGoalTime(E_Booster::RARE_IAP, Now() + 60); }, 1.8f},
                 {"perk", [&] { d.PurchaseRarePlus(); }, 2.3f},
                 {"speaker level 2", [&] { d.GetEquipmentData(E_Equipment::SPEAKER)->Upgrade(); }, 2.4f}};
    // The cases build on one another because they share the record: speaker 0.1 and food 0.2, then
    // 0.5 for the coin booster, 1.0 for the store booster, 0.5 for the perk and 0.1 more for the
    // second speaker level. Reordering them would change the expected sums. A rare cat of
    // probability 2 weighs 2 * (1 + bonus), so 3.6 at 0.8, while a cat of rarity 1 keeps its 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        EXPECT_NEAR(d.RareBonus(), c.bonus, 1e-5f);
        EXPECT_NEAR(CommonData::RareWeight(rare, d.RareBonus()), 2 + 2 * c.bonus, 1e-5f);
        EXPECT_FLOAT_EQ(CommonData::RareWeight(common, d.RareBonus()), 5);
    }
}

TEST_F(RecordArithmeticTest, TheDrawKeepsToUnlockedCatsWithWeight) {
    CommonData& d = NewRecord();
    Engine::Random::Seed(99);
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(d.GetCatId());
    // OWO-02 has probability 0; OWO-04 needs water level 2.
    EXPECT_EQ(seen, (std::set<std::string>{"OWO-01", "OWO-03"}));
    d.GetEquipmentData(E_Equipment::WATER)->Upgrade();
    for (int i = 0; i < 2000; ++i) seen.insert(d.GetCatId());
    EXPECT_TRUE(seen.count("OWO-04"));
    EXPECT_TRUE(d.IsRequiredEquipment("OWO-04"));
}

TEST_F(RecordArithmeticTest, TheCatTableAsksThePlayersEquipment) {
    CommonData& d = NewRecord();
    Table_Cat* cats = TableManager::Instance()->GetCat();
    // GetRandomCatExclude1_2 takes no record, so the table has to look up the current player's
    // equipment itself. OWO-01 can be drawn through the record but not here, which leaves OWO-03
    // alone until the water upgrade lets OWO-04 in.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(cats->GetRandomCatExclude1_2(), "OWO-03");
    d.GetEquipmentData(E_Equipment::WATER)->Upgrade();
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) seen.insert(cats->GetRandomCatExclude1_2());
    EXPECT_EQ(seen, (std::set<std::string>{"OWO-03", "OWO-04"}));
}

TEST_F(RecordArithmeticTest, TheDrawIsEmptyWhenNoCatQualifies) {
    auto texts = RecordTablesText();
    texts["Cat"] =
        Csv("id,name,description,price,probability,required_level,rarity",
            "string,string,string,int,float,int list,int", "OWO-09,C_01,C_01_Desc,1,5,\"4,4,4\",1\n");
    TableManager::Release();
    LoadTables(texts);
    CommonData& d = NewRecord();
    EXPECT_EQ(d.GetCatId(), "");
    EXPECT_FALSE(d.IsRequiredEquipment("OWO-09"));
}

TEST_F(RecordArithmeticTest, CoinsNeverGoBelowZeroOrWrapAround) {
    CommonData& d = NewRecord();
    int refreshed = 0;
    CommonData::SetCoinChangedListener([&] { ++refreshed; });
    d.AddCoin(300);
    d.ConsumeCoin(500);
    EXPECT_EQ(d.nyangCoin(), 0);
    d.AddCoin(INT32_MAX);
    d.AddCoin(10);
    EXPECT_EQ(d.nyangCoin(), INT32_MAX);
    EXPECT_EQ(refreshed, 4);
    // The listener is set for the class, not for one record, and holds a reference to the local
    // counter, so it has to be taken off before this function returns.
    CommonData::SetCoinChangedListener({});
}

TEST_F(RecordArithmeticTest, TheRenewalAfterAFoodRunsOutServesTheStandardMealForItsFullTime) {
    CommonData& d = NewRecord();
    d.SetFoodIndex(0);
    EXPECT_EQ(d.foodIndex(), 3);
    EXPECT_EQ(d.GetCoolTime(E_GoalTime::FOOD), 10800);
    EXPECT_EQ(CommonData::GetFoodId(3), "Food_3");
    d.SetTutorialWatched(2);
    d.SetTutorialWatched(2);
    EXPECT_EQ(d._listTutorialWatch.size(), 1u);
    EXPECT_FALSE(d.IsAvailableTutorial(2));
    EXPECT_EQ(d.GetEquipmentData(E_Equipment::FENCE)->level, 1);
    for (int i = 0; i < 5; ++i) d.GetEquipmentData(E_Equipment::FENCE)->Upgrade();
    EXPECT_EQ(d.GetEquipmentData(E_Equipment::FENCE)->level, 4);
    EXPECT_EQ(d.GetEquipmentData(E_Equipment::FENCE)->displayLevel, 4);
}

// Foods with times and bonuses of their own; the standard meal is Food_3.
class FoodChoiceTest : public SaveFixture {
protected:
    // Derives from SaveFixture directly, so that the changed food table is in place when
    // LoadTables runs. The value column is the rare bonus in percent: 5, 20 and 30 for the three
    // meals.
    void SetUp() override {
        SaveFixture::SetUp();
        auto texts = RecordTablesText();
        texts["Food"] = Csv("id,type,name,price,rarity,value,time", "string,string,string,int,int,float,int",
                            "Food_1,MEAL,F_1,0,1,5,5400\nFood_3,MEAL,F_3,0,3,20,10800\n"
                            "Food_5,MEAL,F_5,100,5,30,43200\n");
        LoadTables(texts);
    }
};

TEST_F(FoodChoiceTest, TheFoodGivenBecomesTheCatsFoodForItsOwnTime) {
    struct Case {
        int given;
        int current;
        int seconds;
    } cases[] = {{1, 1, 5400}, {5, 5, 43200}, {3, 3, 10800}, {0, 3, 10800}, {4, 3, 10800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        CommonData& d = NewRecord();
        Advance(100);
        d.SetFoodIndex(c.given);
        EXPECT_EQ(d.foodIndex(), c.current);
        EXPECT_EQ(d.GetCoolTime(E_GoalTime::FOOD), c.seconds);
    }
    // The food's rare bonus is the one of the food the cat has now.
    CommonData& d = NewRecord();
    d.SetFoodIndex(5);
    float withSteak = d.RareBonus();
    d.SetFoodIndex(1);
    EXPECT_NEAR(withSteak - d.RareBonus(), 0.25f, 1e-5f);
}

TEST_F(RecordArithmeticTest, PotCatsCountByGroupFromTheHarvests) {
    CommonData& d = NewRecord();
    d.AddHarvestCount("OWO-31");
    d.AddHarvestCount("OWO-32");
    d.AddHarvestCount("OWO-33");
    EXPECT_EQ(d.GetCatsByGroup(1), 2);
    EXPECT_EQ(d.GetCatsByGroup(2), 1);
    d.SetGrowCat("OWO-33");
    EXPECT_FLOAT_EQ(d.MaxTall(), 250);
}

}  // namespace
}  // namespace Velqua::Test

namespace Velqua::Test {
namespace {

TEST_F(RecordArithmeticTest, WithoutTablesTheTimeAwayIsLeftAloneAndNothingIsLoggedAsAnError) {
    CommonData& d = NewRecord();
    d.Save();
    // Released only after the record was made and saved. With tables, an hour away would fill
    // slots at one per 60 s, so slot 0 staying empty shows that the catch-up did no spawning.
    TableManager::Release();
    Advance(3600);
    Engine::LogCapture log(Engine::LogLevel::Warning);
    d.CalculateOfflineTime();
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_FALSE(d.GetCatFlowerData(0).spawned);
}

}  // namespace
}  // namespace Velqua::Test
