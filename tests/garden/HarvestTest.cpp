// Harvesting by tap and drag: what a hit does to the record, the collection and the
// coins, which fruits a finger's way touches, and that fruits are reused, never remade.
#include <gtest/gtest.h>

#include <set>

#include "engine/input/Input.h"
#include "tests/garden/CoinTreeFixture.h"

namespace Velqua::Test {
namespace {

using State = CoinFruit::E_State;

class HarvestTest : public CoinTreeFixture {
protected:
    // Slots 1 to 3 of the top row hang side by side (screen y 538 and 520).
    void HangTopRow() {
        // Slots count from 0 in the code, so these are 0 to 2. OWO-03 hangs twice and OWO-07 once,
        // which makes the collection counts differ by cat: 2 and 1.
        Hang(0, "OWO-03");
        Hang(1, "OWO-07");
        Hang(2, "OWO-03");
    }
};

TEST_F(HarvestTest, OneDragAcrossThreeFruitsHarvestsAllThreeAndTheCoinsLandAfterTheirFlight) {
    HangTopRow();
    Hang(12, "OWO-09");  // not on the way
    int coins = record->nyangCoin();
    // The hit area is 110 wide, so a finger 40 left of the first centre is already on the fruit:
    // with the centre at 330 the area runs from 275 to 385, and the drag starts at 290.
    Drag(FruitCentre(0).x - 40, 530, FruitCentre(2).x + 40, 530);

    EXPECT_EQ(OnTree(), 1);
    EXPECT_TRUE(tree->GetCatFlowerByIndex(12)->gameObject()->activeSelf());
    for (int slot : {0, 1, 2}) {
        EXPECT_FALSE(record->GetCatFlowerData(slot).spawned) << slot;
        EXPECT_TRUE(record->GetCatFlowerData(slot).catId.empty()) << slot;
        EXPECT_FALSE(tree->GetCatFlowerByIndex(slot)->gameObject()->activeSelf()) << slot;
    }
    EXPECT_EQ(Harvested("OWO-03"), 2);
    EXPECT_EQ(Harvested("OWO-07"), 1);
    EXPECT_EQ(Harvested("OWO-09"), 0);
    // The record has dropped the cat, but the fruit object keeps the id it last showed.
    EXPECT_EQ(tree->GetCatFlowerByIndex(1)->strCatId(), "OWO-07");
    EXPECT_EQ(StartsOf("sfx_coin_fly"), 3);
    EXPECT_EQ(StartsOf("sfx_nyan_out"), 3);

    // Coins are paid when their flight ends, not at the hit: none after 1.5 seconds, all three by
    // 1.7.
    EXPECT_EQ(record->nyangCoin(), coins) << "the coins are still flying";
    RunFor(1.5);
    EXPECT_EQ(record->nyangCoin(), coins);
    RunFor(0.2);
    EXPECT_EQ(record->nyangCoin(), coins + 3);
}

TEST_F(HarvestTest, AQuickSwipeHarvestsTheFruitsBetweenTwoReportedPositions) {
    // The last argument makes the drag a single move. Its ends lie 80 from the outer centres,
    // beyond the half width of 55, so the fruits are found only if the line between the two
    // positions is tested.
    HangTopRow();
    // One move from left of the first fruit to right of the third: the fruits lie between.
    Drag(FruitCentre(0).x - 80, 530, FruitCentre(2).x + 80, 530, 1);
    EXPECT_EQ(OnTree(), 0);
}

TEST_F(HarvestTest, ATapHarvestsTheFruitUnderItOnlyAndATapOnEmptySpaceNothing) {
    HangTopRow();
    Tap(700, 1300);  // the trunk, under the dragger
    Tap(1000, 538);  // beside the last fruit
    EXPECT_EQ(OnTree(), 3);
    EXPECT_EQ(StartsOf("sfx_coin_fly"), 0);

    Engine::Rect r = tree->GetCatFlowerByIndex(1)->hitRect();
    Tap(r.xMax(), r.yMax());  // the edge counts
    EXPECT_EQ(OnTree(), 2);
    EXPECT_FALSE(record->GetCatFlowerData(1).spawned);
    EXPECT_TRUE(record->GetCatFlowerData(0).spawned);
    RunFor(1.7);
    EXPECT_EQ(record->nyangCoin(), 1);
}

TEST_F(HarvestTest, AFruitCanBeHarvestedTheMomentItIsShown) {
    record->grassSpawnSec = 1;
    // Going one frame at a time stops the loop in the frame that shows the fruit, before the check
    // that would make it blossom. The 200 bounds the wait if none grows.
    for (int frame = 0; frame < 200 && OnTree() == 0; ++frame) RunFrames(1);
    ASSERT_EQ(OnTree(), 1);
    CoinFruit* fruit = tree->catFlowerSpawned().front();
    ASSERT_EQ(fruit->eState(), State::NONE) << "not yet checked, not yet blossomed";
    // Copied, because the harvest empties the cat in the record.
    std::string cat = fruit->data()->catId;
    Tap(fruit->hitRect().center().x, fruit->hitRect().center().y);
    EXPECT_EQ(OnTree(), 0);
    EXPECT_EQ(Harvested(cat), 1);
}

TEST_F(HarvestTest, AFruitInThePoolIsNotHitEvenWhenItsRecordSaysSpawned) {
    // Grown while away, not yet shown by SpawnAll.
    record->GetCatFlowerData(5).SpawnCheat("OWO-05", *record);
    // Only the record has changed and the fruit object is still hidden, so the tap must leave the
    // record as it is for SpawnAll to show later.
    Tap(FruitCentre(5).x, FruitCentre(5).y);
    EXPECT_TRUE(record->GetCatFlowerData(5).spawned);
    EXPECT_EQ(Harvested("OWO-05"), 0);
}

TEST_F(HarvestTest, ACoinFliesToTheLobbysCounterOrStaysWhereItRoseWithoutOne) {
    Hang(0);
    tree->GetCatFlowerByIndex(0)->Harvest();
    const auto& flights = EffectManager::Instance()->common()->coinCollectPool();
    auto flying = [&]() -> const EffectCoinCollect* {
        for (const auto& h : flights)
            if (h->gameObject()->activeSelf()) return h.Get();
        return nullptr;
    };
    ASSERT_NE(flying(), nullptr);
    EXPECT_EQ(flying()->path().back(), Engine::Vector3(400, 880, 0));
    // The first coin has to land before the second harvest: flying() returns the first active
    // flight and could otherwise find the old one.
    RunFor(1.7);

    EffectManager::Instance()->common()->nyangCoinPosition = nullptr;
    CoinFruit* fruit = Hang(0);
    Engine::Vector3 from = fruit->transform().position();
    fruit->Harvest();
    ASSERT_NE(flying(), nullptr);
    // Without a counter the path ends at the fruit's own x and y, with z at 0.
    EXPECT_EQ(flying()->path().back(), Engine::Vector3(from.x, from.y, 0));
    RunFor(1.7);
    EXPECT_EQ(record->nyangCoin(), 2);
}

TEST_F(HarvestTest, HarvestingAndSpawningReuseTheThirtyFruitsAndMakeNoObjects) {
    auto objects = [&] {
        // Index and generation together identify an object, so one destroyed and made again at the
        // same index would show up as a new id.
        std::set<uint64_t> ids;
        farm->gameObject()->Walk([&](Engine::GameObject& go) {
            ids.insert((uint64_t{go.handleId().index} << 32) | go.handleId().generation);
        });
        return ids;
    };
    const std::set<uint64_t> before = objects();
    std::set<const CoinFruit*> fruits(tree->catFlowerPool().begin(), tree->catFlowerPool().end());
    record->grassSpawnSec = 1;
    for (int round = 0; round < 3; ++round) {
        RunFor(35);
        ASSERT_EQ(OnTree(), 30);
        for (const CoinFruit* f : tree->catFlowerSpawned()) EXPECT_TRUE(fruits.count(f));
        for (int row = 0; row < 5; ++row) {
            float y = FruitCentre(std::vector<int>{0, 4, 10, 17, 24}[static_cast<size_t>(row)]).y;
            Drag(20, y, 1060, y, 40);
        }
        tree->SpawnRareByIAPBooster(4, true);
    }
    // Comparing the ids, not their number, also catches one object replaced by another.
    EXPECT_EQ(objects(), before);
}

TEST_F(HarvestTest, NoHarvestWhileTheFarmIsHidden) {
    Hang(0);
    farm->Hide();
    Tap(FruitCentre(0).x, FruitCentre(0).y);
    EXPECT_TRUE(record->GetCatFlowerData(0).spawned);
}

}  // namespace
}  // namespace Velqua::Test
