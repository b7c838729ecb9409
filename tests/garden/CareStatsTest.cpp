// The care gauges: the drain while the game runs, the protections that hold health and
// happiness, their countdowns, and the gauges' fill and percent texts.
#include <gtest/gtest.h>

#include "game/garden/CatFlowerState.h"
#include "game/garden/FarmFlowerPot.h"
#include "game/garden/FarmFlowerPotBuilder.h"
#include "tests/support/GardenFixture.h"

namespace Velqua::Test {
namespace {

class CareStats : public GardenFixture {
protected:
    void SetUp() override {
        GardenFixture::SetUp();
        pot = FarmFlowerPotBuilder::Build(canvas);
        state = pot->CatFlowerState();
        record->SetGrowCat("OWO-01");
        record->SetGrowStepTimer(1);
        CatFlowerGrowData& grow = record->CatFlowerGrowData();
        grow._happiness = grow._fullness = grow._health = 50;
        // Every stat due now.
        for (E_Stat s : {E_Stat::HAPPINESS, E_Stat::FULLNESS, E_Stat::HEALTH}) grow.SetGoalTime(s, 0);
    }
    // Runs the game for that long with the device clock moving along.
    void Play(double seconds) {
        for (double t = 0; t < seconds; t += 1.0) {
            Advance(1.0);
            RunFor(1.0);
        }
    }
    float Amount(E_Stat s) { return record->CatFlowerGrowData().GetAmount(s); }

    FarmFlowerPot* pot = nullptr;
    CatFlowerState* state = nullptr;
};

TEST_F(CareStats, EachStatLosesAPointPerPeriodWhileTheGameRuns) {
    state->StartDecreaseTimer();  // the first pass runs at once: each due stat loses one
    EXPECT_FLOAT_EQ(Amount(E_Stat::FULLNESS), 49);
    EXPECT_FLOAT_EQ(Amount(E_Stat::HAPPINESS), 49);
    EXPECT_FLOAT_EQ(Amount(E_Stat::HEALTH), 49);
    // "FoodSec" 240, "HappinessSec" 300, "HealthSec" 360.
    Play(720);
    EXPECT_FLOAT_EQ(Amount(E_Stat::FULLNESS), 46);
    EXPECT_FLOAT_EQ(Amount(E_Stat::HAPPINESS), 47);
    EXPECT_FLOAT_EQ(Amount(E_Stat::HEALTH), 47);
    EXPECT_EQ(state->_txtFullness->text(), "46%");
    EXPECT_FLOAT_EQ(state->_imgFullness->fillAmount(), 0.46f);
}

TEST_F(CareStats, AStatAtZeroStaysThereAndItsTimeStillMovesOn) {
    record->CatFlowerGrowData()._fullness = 0;
    state->DecreasePass();
    EXPECT_FLOAT_EQ(Amount(E_Stat::FULLNESS), 0);
    EXPECT_FALSE(record->CatFlowerGrowData().IsEndGoalTime(E_Stat::FULLNESS));
}

TEST_F(CareStats, AProtectionHoldsItsStatAndShowsItsCountdown) {
    record->defendHealthTime = Engine::DeviceClock::Now().AddSeconds(3 * 60 + 5);
    state->StartDecreaseTimer();
    EXPECT_FLOAT_EQ(Amount(E_Stat::HEALTH), 50);
    EXPECT_FLOAT_EQ(Amount(E_Stat::FULLNESS), 49);
    EXPECT_FLOAT_EQ(Amount(E_Stat::HAPPINESS), 49);
    EXPECT_TRUE(state->_goDefendHealthTime->activeSelf());
    EXPECT_FALSE(state->_goDefendHappinessTime->activeSelf());
    EXPECT_EQ(state->_txtDefendHealthTime->text(), "03:05");
    Play(10);
    EXPECT_EQ(state->_txtDefendHealthTime->text(), "02:55");
    // Once it has run out health drains again and the countdown goes.
    Play(180);
    EXPECT_FLOAT_EQ(Amount(E_Stat::HEALTH), 49);
    EXPECT_FALSE(state->_goDefendHealthTime->activeSelf());
}

TEST_F(CareStats, ThePurchaseMarkersFollowTheRecord) {
    record->isIapSpeed = true;
    state->DecreasePass();
    EXPECT_TRUE(state->_goIapSpeed->activeSelf());
    EXPECT_FALSE(state->_goIapLong->activeSelf());
}

TEST_F(CareStats, HalfPointsShowInTheirShortestForm) {
    record->CatFlowerGrowData()._happiness = 57.5f;
    state->FillAmountIcons();
    EXPECT_EQ(state->_txtHappiness->text(), "57.5%");
}

}  // namespace
}  // namespace Velqua::Test
