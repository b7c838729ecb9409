// The tree's pool and spawn task, showing the fruits of records, and the boosters.
#include <gtest/gtest.h>

#include <set>

#include "engine/util/Random.h"
#include "game/save/RecordTables.h"
#include "tests/garden/CoinTreeFixture.h"

namespace Velqua::Test {
namespace {

using State = CoinFruit::E_State;

class TreeTest : public CoinTreeFixture {};

TEST_F(TreeTest, ThirtyFruitsAreMadeOnceNamedBySlotAndWaitHiddenInThePool) {
    ASSERT_EQ(tree->catFlowerPool().size(), 30u);
    EXPECT_EQ(OnTree(), 0);
    std::set<int> slots;
    for (CoinFruit* fruit : tree->catFlowerPool()) {
        slots.insert(fruit->index());
        EXPECT_FALSE(fruit->gameObject()->activeSelf());
        EXPECT_EQ(fruit->eState(), State::NONE);
    }
    // Thirty different indices, together with the lookups from 0 to 29 below, show that no slot is
    // missing or used twice.
    EXPECT_EQ(slots.size(), 30u);
    for (int i = 0; i < 30; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "CoinFruit%02d", i);
        CoinFruit* fruit = tree->GetCatFlowerByIndex(i);
        ASSERT_NE(fruit, nullptr);
        EXPECT_EQ(fruit->gameObject()->name(), name);
        EXPECT_EQ(farm->gameObject()->FindDeep(name), fruit->gameObject());
    }
    // Slot 1 of the picture is at (290, 178); the picture's top-left is at (40, 360).
    Engine::Rect r = tree->GetCatFlowerByIndex(0)->hitRect();
    // The hit area is centred on the slot: 40 + 290 gives 330 and 360 + 178 gives 538.
    EXPECT_NEAR(r.center().x, 330, 0.01);
    EXPECT_NEAR(r.center().y, 538, 0.01);
    EXPECT_NEAR(r.width, 110, 0.01);
    EXPECT_NEAR(r.height, 101, 0.01);

    farm->Initialize();
    EXPECT_EQ(tree->catFlowerPool().size(), 30u) << "a second start makes no more fruits";
}

TEST_F(TreeTest, WithATenSecondIntervalAFruitGrowsEveryTenSecondsUntilTheTreeIsFull) {
    record->grassSpawnSec = 10;
    std::vector<double> spawnTimes;
    int last = 0;
    // At 60 frames a second this allows 400 seconds, where thirty fruits at ten seconds each need
    // about 300.
    for (int frame = 0; frame < 60 * 400 && OnTree() < 30; ++frame) {
        RunFrames(1);
        if (OnTree() != last) {
            // Looking after each frame shows that two fruits never appear together, and gives each
            // its own time for the intervals below.
            ASSERT_EQ(OnTree(), last + 1) << "one fruit at a time";
            last = OnTree();
            spawnTimes.push_back(Engine::Time::time());
        }
    }
    ASSERT_EQ(spawnTimes.size(), 30u);
    EXPECT_LE(spawnTimes[0], 10.0) << "the first pass counts at once";
    for (size_t i = 1; i < spawnTimes.size(); ++i)
        EXPECT_NEAR(spawnTimes[i] - spawnTimes[i - 1], 10.0, 0.05) << i;

    // Full: nothing grows and the count stays where it was.
    int count = tree->spawnPassedSec();
    // Two and a half intervals pass on a full tree. A count that ran on would let a fruit appear
    // right after the next harvest instead of a whole interval later.
    RunFor(25);
    EXPECT_EQ(OnTree(), 30);
    EXPECT_EQ(tree->spawnPassedSec(), count);
    // Each fruit is either in the pool or on the tree, so a full tree means an empty pool.
    EXPECT_TRUE(tree->catFlowerPool().empty());

    // Each spawned fruit has a record with a cat drawn from the table.
    for (CoinFruit* fruit : tree->catFlowerSpawned()) {
        EXPECT_TRUE(fruit->data()->spawned);
        EXPECT_NE(TableManager::Instance()->GetCatRow(fruit->data()->catId), nullptr) << fruit->data()->catId;
        EXPECT_TRUE(fruit->gameObject()->activeSelf());
    }

    // A harvest frees a slot; the count starts again from there.
    Tap(FruitCentre(tree->catFlowerSpawned().front()->index()).x,
        FruitCentre(tree->catFlowerSpawned().front()->index()).y);
    EXPECT_EQ(OnTree(), 29);
    RunFor(10.05);
    EXPECT_EQ(OnTree(), 30);
}

TEST_F(TreeTest, ANewFruitCountsAsBlossomedAfterItsFirstCheck) {
    record->grassSpawnSec = 1;
    // Just over a second brings the first fruit, and it is still NONE because its own first check
    // comes a second later.
    RunFrames(61);
    ASSERT_EQ(OnTree(), 1);
    CoinFruit* fruit = tree->catFlowerSpawned().front();
    EXPECT_EQ(fruit->eState(), State::NONE);
    RunFor(1.05);
    EXPECT_EQ(fruit->eState(), State::BLOSSOM);
}

TEST_F(TreeTest, SpawnAllShowsTheFruitsGrownWhileAwayAndSkipsThoseAlreadyShown) {
    // This fruit is on the tree before the others grow in the record, so SpawnAll meets a slot it
    // has to skip.
    CoinFruit* shown = Hang(4);
    ASSERT_TRUE(shown->gameObject()->activeSelf());
    // Time away: the record grows fruits in free slots, the tree does not know yet.
    Advance(10 * 60);
    // The time away is measured from this stamp, set to ten minutes before the advanced clock.
    // CalculateOfflineTime then writes to the record alone, which is why OnTree() stays at 1
    // below.
    record->_nLeaveTime = CommonData::GetDiffFromStandard() - 10 * 60;
    record->SetFoodIndex(0);
    record->CalculateOfflineTime();
    int recorded = 0;
    for (int i = 0; i < 30; ++i) recorded += record->GetCatFlowerData(i).spawned ? 1 : 0;
    // At least one fruit besides slot 4 must have grown, or SpawnAll would have nothing to show
    // and the test would prove nothing.
    ASSERT_GT(recorded, 1);
    EXPECT_EQ(OnTree(), 1);

    tree->SpawnAll();
    EXPECT_EQ(OnTree(), recorded);
    for (int i = 0; i < 30; ++i) {
        CoinFruit* fruit = tree->GetCatFlowerByIndex(i);
        bool spawned = record->GetCatFlowerData(i).spawned;
        EXPECT_EQ(fruit->gameObject()->activeSelf(), spawned) << i;
        // Fruits grown while away are in blossom as soon as they are shown, without waiting for a
        // first check.
        if (spawned) {
            EXPECT_EQ(fruit->eState(), State::BLOSSOM) << i;
        }
    }
    tree->SpawnAll();
    EXPECT_EQ(OnTree(), recorded) << "a second call changes nothing";
    EXPECT_EQ(static_cast<int>(tree->catFlowerPool().size()), 30 - recorded);
}

TEST_F(TreeTest, SpeedBoosterTreatsTheTableCountOfFruitsAndAtLeastOne) {
    struct Case {
        int value;
        int hanging;
        int treated;
    };
    // The number treated is the table value, raised to at least 1 and cut to what hangs. So -4
    // with two hanging treats 1, 5 with three hanging treats 3, and an empty tree treats none.
    for (Case c : {Case{0, 3, 1}, Case{2, 3, 2}, Case{5, 3, 3}, Case{-4, 2, 1}, Case{0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << ", hanging " << c.hanging);
        // The booster takes its count from this table row, so the case changes the row in place.
        const_cast<Table_ItemRow*>(TableManager::Instance()->GetItemRow("BoosterSpeed"))->value = c.value;
        // Runs over a copy of the list, because Harvest takes the fruit out of the one being
        // walked.
        for (CoinFruit* fruit : std::vector<CoinFruit*>(tree->catFlowerSpawned())) fruit->Harvest();
        for (int i = 0; i < c.hanging; ++i) Hang(i * 3);
        // All start unblossomed, so both the state and a goal time of now mark exactly the fruits
        // that the booster treated.
        for (CoinFruit* fruit : tree->catFlowerSpawned()) fruit->SetState(State::NONE);
        int now = CommonData::GetDiffFromStandard();
        tree->BlossomImmediately();
        int treated = 0;
        for (CoinFruit* fruit : tree->catFlowerSpawned()) {
            bool done = fruit->data()->goalTime == now;
            EXPECT_EQ(fruit->eState() == State::BLOSSOM, done);
            treated += done ? 1 : 0;
        }
        EXPECT_EQ(treated, c.treated);
        if (c.treated > 0) {
            EXPECT_EQ(tree->catFlowerSpawned().front()->data()->goalTime, now) << "in list order";
        }
    }
}

TEST_F(TreeTest, RareBoosterFillsTheFreeSlotsThenTurnsBlossomedFruitsRare) {
    // 28 fruits hang; the first one in the list has not had its first check yet.
    for (int i = 0; i < 28; ++i) Hang(i, "OWO-01");
    // The fruits were hung in slot order, so the first in the list is slot 0. Being unblossomed,
    // it can't be turned rare.
    tree->catFlowerSpawned()[0]->SetState(State::NONE);
    int before = CommonData::GetDiffFromStandard();

    // Three are asked for and two slots are free: 28 and 29 get new fruits, and one that already
    // hangs has to change its cat. With false as the second argument the new ones still have to
    // grow.
    tree->SpawnRareByIAPBooster(3, false);

    EXPECT_EQ(OnTree(), 30);
    for (int slot : {28, 29}) {
        const CatFlowerData* d = &record->GetCatFlowerData(slot);
        EXPECT_TRUE(d->spawned);
        // Rare is checked here as a cat known to the table other than OWO-01 and OWO-02.
        EXPECT_NE(d->catId, "OWO-01");
        EXPECT_NE(d->catId, "OWO-02");
        EXPECT_NE(TableManager::Instance()->GetCatRow(d->catId), nullptr);
        EXPECT_EQ(d->goalTime, before + *RecordTables::Config("grassGrowSec")) << "grows for the usual time";
    }
    // The third goes to the first fruit already blossomed: slot 1, not slot 0.
    EXPECT_EQ(record->GetCatFlowerData(0).catId, "OWO-01");
    EXPECT_NE(record->GetCatFlowerData(1).catId, "OWO-01");
    for (int i = 2; i < 28; ++i) EXPECT_EQ(record->GetCatFlowerData(i).catId, "OWO-01") << i;

    // Made at once: ready now.
    for (CoinFruit* fruit : std::vector<CoinFruit*>(tree->catFlowerSpawned())) fruit->Harvest();
    Hang(7, "OWO-01");
    // With 29 free slots both rare fruits are new ones, so the hanging fruit keeps its cat and the
    // tree holds three. With true their goal time is now.
    tree->SpawnRareByIAPBooster(2, true);
    EXPECT_EQ(OnTree(), 3);
    for (CoinFruit* fruit : tree->catFlowerSpawned())
        if (fruit->index() != 7) {
            EXPECT_EQ(fruit->data()->goalTime, CommonData::GetDiffFromStandard());
        }
    EXPECT_EQ(record->GetCatFlowerData(7).catId, "OWO-01") << "free slots were enough";
}

TEST_F(TreeTest, RareBoosterFruitsBlossomAtTheirFirstCheckLikeAnyOther) {
    tree->SpawnRareByIAPBooster(1, true);
    ASSERT_EQ(OnTree(), 1);
    // A goal time of now doesn't make the fruit blossom by itself; the state changes at the check,
    // up to a second later.
    RunFor(1.05);
    EXPECT_EQ(tree->catFlowerSpawned().front()->eState(), State::BLOSSOM);
}

TEST_F(TreeTest, BoostersOnAnEmptyTreeOrAFullOneMakeNothingAndCrashNothing) {
    EXPECT_FALSE(tree->IsValidGrass());
    EXPECT_FALSE(tree->IsValidWither());
    tree->BlossomImmediately();
    tree->RecoveryAllWitherCatFlower(true);
    EXPECT_EQ(OnTree(), 0);
    Hang(3);
    EXPECT_TRUE(tree->IsValidGrass());
    EXPECT_TRUE(tree->IsValidWither());
    // Slot 3 already hangs, and hanging it again only changes its cat, so the tree ends with
    // thirty fruits and not more.
    for (int i = 0; i < 30; ++i) Hang(i, "OWO-01");
    // With no free slot and no blossomed fruit, the rare booster has nothing it may use.
    for (CoinFruit* fruit : tree->catFlowerSpawned()) fruit->SetState(State::NONE);
    tree->SpawnRareByIAPBooster(5, false);
    EXPECT_EQ(OnTree(), 30);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(record->GetCatFlowerData(i).catId, "OWO-01") << "none blossomed";
    // Fruits never wither here: nothing to recover.
    std::string before = record->GetCatFlowerData(3).catId;
    // Leaves a cat to go back to on a fruit that hasn't withered. If the recovery of all fruits
    // didn't pass it over, it would turn into OWO-09.
    record->GetCatFlowerData(3).catIdBeforeWither = "OWO-09";
    tree->RecoveryAllWitherCatFlower(true);
    EXPECT_EQ(record->GetCatFlowerData(3).catId, before);
}

TEST_F(TreeTest, RecoveryRestoresTheCatFromBeforeWithering) {
    CoinFruit* fruit = Hang(2, "OWO-04");
    CatFlowerData& d = record->GetCatFlowerData(2);
    d.catIdBeforeWither = "OWO-11";
    // A remaining time below 0 has run out. Recovery must set it above 0 again as well as bring
    // back the cat, which d shows directly, being a reference to the record's slot.
    d.witherRemainTime = -5;
    fruit->SetState(State::NONE);
    fruit->Recovery();
    EXPECT_EQ(d.catId, "OWO-11");
    EXPECT_GT(d.witherRemainTime, 0);
    EXPECT_EQ(fruit->eState(), State::BLOSSOM);
}

}  // namespace
}  // namespace Velqua::Test
