// The lobby's once-a-second checks: the seed's chances at their boundaries, the sprouting
// after the seed's time, the next cat chosen by the care score, the advert buttons'
// cool-downs and the coin counter.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/util/Random.h"
#include "game/garden/CatFlower.h"
#include "game/garden/Farm.h"
#include "game/garden/FarmFlowerPot.h"
#include "game/garden/Lobby.h"
#include "game/garden/LobbyBuilder.h"
#include "game/tables/TableManager.h"
#include "game/ui/LocalText.h"
#include "tests/support/GardenFixture.h"

namespace Velqua::Test {
namespace {

// The two chances add up to the limits for a draw from 1 to 100. With 50 and 30, draws up to 50
// give the first cat, 51 to 80 the second, and the remaining 20 the third.
TEST(SeedChances, DrawsSplitAtTheChanceBoundaries) {
    struct Case {
        int draw;
        const char* cat;
    } cases[] = {{1, "OWO-01"},  {50, "OWO-01"}, {51, "OWO-02"},
                 {80, "OWO-02"}, {81, "OWO-03"}, {100, "OWO-03"}};
    for (const Case& c : cases) EXPECT_EQ(Lobby::PickSeedCat(c.draw, 50, 30), c.cat) << c.draw;
    // A first chance of 0 never gives the first cat; chances summing to 100 never the third.
    EXPECT_EQ(Lobby::PickSeedCat(1, 0, 30), "OWO-02");
    EXPECT_EQ(Lobby::PickSeedCat(100, 60, 40), "OWO-02");
}

class LobbyChecks : public GardenFixture {
protected:
    void SetUp() override {
        GardenFixture::SetUp();
        lobby = LobbyBuilder::Build(canvas);
        lobby->Initialize();
    }
    // Puts the garden in step 0 with its timer starting now, so a test only has to advance the
    // clock by growStep1 to make the seed due.
    void Plant(const char* seed) {
        record->SetSeed(seed);
        record->SetGrowStepTimer(0);
    }
    // The pot cats that grow from a cat, in table order.
    static std::vector<const Table_Cat_PotRow*> Candidates(const std::string& from) {
        // The rows are pointers into the loaded table, not copies, and their order decides which
        // candidate counts as first, second and last.
        std::vector<const Table_Cat_PotRow*> rows;
        for (const auto& [id, row] : TableManager::Instance()->GetCat_Pot()->dicCat_PotRow)
            if (row.required_cat == from) rows.push_back(&row);
        return rows;
    }
    // The care score is the sum of the three values, so it comes to three times the number given
    // here.
    void SetScore(float each) {
        CatFlowerGrowData& g = record->CatFlowerGrowData();
        g._happiness = g._fullness = g._health = each;
    }

    Lobby* lobby = nullptr;
};

TEST_F(LobbyChecks, ASeedSproutsOnceItsTimeHasComeAndNotBefore) {
    Plant("SEED-01");
    lobby->CheckSeed();
    EXPECT_TRUE(record->CatId().empty());
    Advance(ConfigValue("growStep1"));
    lobby->CheckSeed();
    EXPECT_FALSE(record->CatId().empty());
    EXPECT_EQ(record->GrowStep(), 1);
    EXPECT_TRUE(record->SeedId().empty());
    EXPECT_GT(record->MaxTall(), 0);
}

TEST_F(LobbyChecks, ASeedDueWhileAwaySproutsWithinASecondOfTheCheckRunning) {
    Plant("SEED-02");
    Advance(3600);
    // No check is called by hand here: the lobby's own once-a-second run has to notice the overdue
    // seed. The cat is drawn at random, hence the three accepted results.
    RunFor(1.0);
    EXPECT_EQ(record->GrowStep(), 1);
    std::string cat = record->CatId();
    EXPECT_TRUE(cat == "OWO-01" || cat == "OWO-02" || cat == "OWO-03") << cat;
}

TEST_F(LobbyChecks, TheCareScoreChoosesTheNextCatAndTheLastCandidateAboveThemAll) {
    auto candidates = Candidates("OWO-01");
    ASSERT_GE(candidates.size(), 2u);
    struct Case {
        float each;
        std::string expected;
    };
    // A score equal to a candidate's condition_score still chooses that candidate. If the first
    // one's were 90, 30 each would give it, while 31 each makes 93 and gives the second. A score
    // of 300 falls through to the last.
    std::vector<Case> cases = {
        {0, candidates.front()->id},
        {candidates.front()->condition_score / 3.0f, candidates.front()->id},
        {(candidates.front()->condition_score + 3) / 3.0f, candidates[1]->id},
        {100, candidates.back()->id},
    };
    for (const Case& c : cases) {
        // The case before left the record at step 2 with another cat, so each one starts again
        // from the same cat at step 1.
        record->SetGrowCat("OWO-01");
        record->SetGrowStepTimer(1);
        SetScore(c.each);
        lobby->CheckGrowCat();
        EXPECT_EQ(record->CatId(), "OWO-01") << "not before the step's time";
        Advance(ConfigValue("growStep2"));
        lobby->CheckGrowCat();
        EXPECT_EQ(record->CatId(), c.expected) << c.each * 3;
        EXPECT_EQ(record->GrowStep(), 2);
    }
}

TEST_F(LobbyChecks, AfterTheLastStepNothingMovesUntilTheHarvest) {
    record->SetGrowCat("OWO-01");
    record->SetGrowStepTimer(1);
    // growStep2 ends step 1 and growStep3 ends step 2, so these two waits bring the cat to step 3,
    // where the check stops advancing it.
    Advance(ConfigValue("growStep2"));
    lobby->CheckGrowCat();
    Advance(ConfigValue("growStep3"));
    lobby->CheckGrowCat();
    ASSERT_EQ(record->GrowStep(), 3);
    std::string finalCat = record->CatId();
    Advance(100000);
    lobby->CheckGrowCat();
    EXPECT_EQ(record->CatId(), finalCat);
    EXPECT_EQ(record->GrowStep(), 3);
}

// A first garden starts in the seed stage, which the check leaves alone: the button gets
// its caption when the lobby starts, not an empty face.
TEST_F(LobbyChecks, TheTreeAdvertButtonHasItsCaptionFromTheStart) {
    EXPECT_TRUE(record->CatId().empty());
    // SetUp calls no check itself, so the caption has to come from Initialize.
    EXPECT_EQ(lobby->_txtAdCoolTime->text(), LocalText::Get("Free"));
    EXPECT_TRUE(lobby->_buttonAD->interactable());
}

TEST_F(LobbyChecks, TheTreeAdvertButtonKeepsItsStateDuringTheSeedStage) {
    record->coinTreeAdTime = Engine::DeviceClock::Now().AddSeconds(90);
    record->SetGrowCat("OWO-01");
    lobby->CheckGrowCat();
    ASSERT_NE(lobby->_buttonAD, nullptr);
    EXPECT_FALSE(lobby->_buttonAD->interactable());
    EXPECT_EQ(lobby->_txtAdCoolTime->text(), "01:30");
    // The reset takes the cat away, and without one the check returns before it reaches the
    // button. Even 120 seconds later, past the 90 of the cool-down, the old caption and the
    // disabled state remain.
    record->ResetData();
    Advance(120);
    lobby->CheckGrowCat();
    EXPECT_FALSE(lobby->_buttonAD->interactable());
    EXPECT_EQ(lobby->_txtAdCoolTime->text(), "01:30");
}

TEST_F(LobbyChecks, TheTreeAdvertFillsEveryEmptySlotAndCoolsDown) {
    record->SetGrowCat("OWO-01");
    // One slot is taken beforehand, so the advert has to fill the other 29 and leave this one
    // counted once.
    record->GetCatFlowerData(4).Spawn();
    lobby->OnRewardAD();
    int spawned = 0;
    for (CatFlowerData& slot : record->catFlowerDataList()) spawned += slot.spawned ? 1 : 0;
    EXPECT_EQ(spawned, 30);
    // Every fruit is on the tree at once.
    int shown = 0;
    // The records were counted above; this counts the fruit objects themselves, found by name. A
    // name that isn't found counts as not shown.
    for (int i = 0; i < 30; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "CoinFruit%02d", i);
        Engine::GameObject* fruit = lobby->farm()->gameObject()->FindDeep(name, true);
        shown += fruit && fruit->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(shown, 30);
    lobby->CheckGrowCat();
    EXPECT_FALSE(lobby->_buttonAD->interactable());
    // "CoinUp": 30 minutes.
    Advance(30 * 60 + 1);
    // The cool-down is 1800 seconds and the clock stands one second past it. The check is what
    // enables the button again.
    lobby->CheckGrowCat();
    EXPECT_TRUE(lobby->_buttonAD->interactable());
}

TEST_F(LobbyChecks, TheCoinCounterGroupsThousandsAndFollowsEveryChange) {
    record->AddCoin(1234567);
    // No check or frame runs between the change and this read, so the label has to be updated by
    // the change of the coins itself.
    EXPECT_EQ(lobby->_textNyangCoin->text(), "1,234,567");
    record->ConsumeCoin(567);
    EXPECT_EQ(lobby->_textNyangCoin->text(), "1,234,000");
}

}  // namespace
}  // namespace Velqua::Test
