// The harvest result: the one-second close guard, the best height and its mark, the
// harvest count, the payout through the coin flight exactly once, and the seed question
// that follows; the back key and an immediate hide pay nothing.
#include <gtest/gtest.h>

#include "game/garden/CatFlower.h"
#include "game/garden/FarmFlowerPot.h"
#include "game/garden/Lobby.h"
#include "game/garden/LobbyBuilder.h"
#include "game/screens/PopupResult.h"
#include "game/screens/PopupSelectSeed.h"
#include "game/tables/TableManager.h"
#include "game/ui/PopupManager.h"
#include "tests/support/GardenFixture.h"

namespace Velqua::Test {
namespace {

class HarvestResult : public GardenFixture {
protected:
    void SetUp() override {
        GardenFixture::SetUp();
        lobby = LobbyBuilder::Build(canvas);
        // A final cat of 1 m 20 cm, ready to harvest.
        record->SetGrowCat("OWO-31");
        record->SetGrowStepTimer(3);
        record->catGrowTall = 20;
        lobby->Initialize();
        price = TableManager::Instance()->GetCat_PotRow("OWO-31")->price;
    }
    PopupResult* Show() { return PopupManager::Instance()->Show<PopupResult>(); }

    Lobby* lobby = nullptr;
    int price = 0;
};

TEST_F(HarvestResult, ABestHeightIsReplacedOnlyWhenBeaten) {
    record->SetBestTall("OWO-31", 120);
    PopupResult* result = Show();
    EXPECT_EQ(result->_txtRecord->text(), "1m 20cm");
    EXPECT_FALSE(result->_goNewRecord->activeSelf());
    EXPECT_EQ(record->GetBestTall("OWO-31"), 120);
    result->HideImmediately();

    record->catGrowTall = 21;
    result = Show();
    EXPECT_TRUE(result->_goNewRecord->activeSelf());
    EXPECT_EQ(record->GetBestTall("OWO-31"), 121);
    EXPECT_EQ(record->GetHarvestCount("OWO-31"), 2);
    EXPECT_EQ(result->_txtCoin->text(), std::to_string(price));
}

TEST_F(HarvestResult, ClosingPaysOnceAfterTheFirstSecondAndAsksForASeed) {
    int coins = record->nyangCoin();
    PopupResult* result = Show();
    result->_btnClose->Press();
    EXPECT_TRUE(result->isShow());  // the first second is guarded
    EXPECT_FALSE(result->_btnClose->interactable()) << "and the button shows it";
    RunFor(1.05);
    EXPECT_TRUE(result->_btnClose->interactable());
    result->_btnClose->Press();
    result->_btnClose->Press();
    EXPECT_FALSE(result->isShow());
    // The pot is cleared and asks for the next seed at once; the coins land later.
    EXPECT_TRUE(record->CatId().empty());
    EXPECT_EQ(record->GrowStep(), 0);
    EXPECT_TRUE(PopupManager::Instance()->IsShow<PopupSelectSeed>());
    EXPECT_EQ(record->nyangCoin(), coins);
    RunFor(1.7);
    EXPECT_EQ(record->nyangCoin(), coins + price);
    RunFor(2);
    EXPECT_EQ(record->nyangCoin(), coins + price);
}

TEST_F(HarvestResult, TheBackKeyAndAnImmediateHidePayNothing) {
    int coins = record->nyangCoin();
    PopupResult* result = Show();
    RunFor(1.1);
    result->AndroidBackButton();
    EXPECT_TRUE(result->isShow());
    PopupManager::Instance()->HideAll();
    RunFor(2);
    EXPECT_EQ(record->nyangCoin(), coins);
    EXPECT_EQ(record->CatId(), "OWO-31");
}

}  // namespace
}  // namespace Velqua::Test
