// The tree's upgrade panel: the interval arithmetic in single-precision floats, prices,
// what the panel shows, the last upgrade, and too few coins.
#include <gtest/gtest.h>

#include <cmath>

#include "game/garden/CoinTreeStat.h"
#include "game/shell/Utility.h"
#include "game/ui/LocalText.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"
#include "tests/garden/CoinTreeFixture.h"

namespace Velqua::Test {
namespace {

// Pins the six numbers the panel works with, so every expected interval, price and coin count
// below can be worked out by hand, whatever the shipped table holds.
class CoinTreeStatTest : public CoinTreeFixture {
protected:
    void SetUp() override {
        // Set before the base SetUp, which writes these into the loaded table and copies the
        // interval into the record. The decrease per upgrade is in thousandths of a second: 500 is
        // 0.5 s.
        configOverrides = {{"grassSpawnSec", 60}, {"initSpawnDecreaseSec", 5}, {"spawnDecreaseSec", 500},
                           {"maxDecreaseSec", 7}, {"initUpgradeCoin", 20},     {"upgradeCoin", 10}};
        CoinTreeFixture::SetUp();
        stat = farm->_coinTreeStat;
        ASSERT_NE(stat, nullptr);
    }
    // One press a frame, as a finger would.
    void Click() {
        stat->_btnUpgrade->Press();
        RunFrames(1);
    }
    CoinTreeStat* stat = nullptr;
};

TEST_F(CoinTreeStatTest, UpgradesTakeTheFirstDecreaseThenHalfASecondEachAtRisingPrices) {
    EXPECT_EQ(record->grassSpawnSec, 60.0f) << "first launch";
    EXPECT_EQ(stat->_txtMakingSec->text(), "60s");
    // The first purchase takes the initial 5 s and its own half second.
    EXPECT_EQ(stat->_txtDecreaseSec->text(), "5.5s");
    EXPECT_EQ(stat->_txtUpgradeCoin->text(), "20");
    record->AddCoin(1000);

    struct Step {
        float interval;
        const char* intervalText;
        const char* decreaseText;
        const char* priceText;
        int coinsLeft;
    };
    // After n purchases the interval is 60 - (5 + 0.5 n) and the price 20 + 10 n. The coins fall
    // by the price shown before the press: 1000 - 20 = 980, then 980 - 30 = 950, then 950 - 40 =
    // 910.
    const Step steps[] = {{54.5f, "54.5s", "0.5s", "30", 980},
                          {54.0f, "54s", "0.5s", "40", 950},
                          {53.5f, "53.5s", "0.5s", "50", 910}};
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++n);
        Click();
        EXPECT_EQ(record->coinTreeUpgradeCount, n);
        EXPECT_EQ(record->grassSpawnSec, s.interval);
        EXPECT_EQ(stat->_txtMakingSec->text(), s.intervalText);
        EXPECT_EQ(stat->_txtDecreaseSec->text(), s.decreaseText);
        EXPECT_EQ(stat->_txtUpgradeCoin->text(), s.priceText);
        EXPECT_EQ(record->nyangCoin(), s.coinsLeft);
        EXPECT_TRUE(stat->_goContainer->activeSelf());
    }
    EXPECT_EQ(StartsOf("button"), 3);
}

// What the panel promises is what the next purchase does, at every step up to the last.
TEST_F(CoinTreeStatTest, TheShownDecreaseIsWhatTheNextPurchaseTakes) {
    record->AddCoin(100000);
    const std::string format = LocalText::Get("s");
    // The fourth purchase reaches the 7 s limit and hides the container, so there are at most four
    // rounds.
    for (int n = 0; n < 4 && stat->_goContainer->activeSelf(); ++n) {
        SCOPED_TRACE(n);
        // Read before the press, because the purchase rewrites the text for the one after it.
        const std::string promised = stat->_txtDecreaseSec->text();
        const float before = record->grassSpawnSec;
        Click();
        // Rounded to thousandths, the unit of the configured decrease, so that float error cannot
        // reach the text. The first round gives 60 - 54.5 = 5.5.
        const float taken = std::round((before - record->grassSpawnSec) * 1000.0f) / 1000.0f;
        EXPECT_EQ(promised, Utility::UseStringBuilder(format, taken));
    }
}

TEST_F(CoinTreeStatTest, TheArithmeticIsSinglePrecisionAsStored) {
    // 333 thousandths has no exact binary form, so the order and width of the operations can show
    // in the last bits, which halves would hide.
    CoinTreeStat::Tuning t{60, 5, 333, 30, 20, 10};
    for (int count : {1, 3, 7, 11}) {
        // Compared exactly: the count is multiplied before the division by 1000, all in float. For
        // 3 that is 5 + 0.999, leaving about 54.001.
        float expected = 60.0f - (5.0f + static_cast<float>(count) * 333.0f / 1000.0f);
        EXPECT_EQ(CoinTreeStat::SpawnSecAfter(t, count), expected) << count;
    }
}

TEST_F(CoinTreeStatTest, AtTheLargestDecreaseOnlyTheIntervalStaysOnThePanel) {
    record->AddCoin(1000);
    // 60 - 5 - 0.5 n reaches 60 - 7 = 53 at n = 4.
    for (int i = 0; i < 3; ++i) Click();
    EXPECT_TRUE(stat->_goContainer->activeSelf());
    EXPECT_TRUE(stat->_txtDecreaseSec->gameObject()->activeSelf());
    Click();
    EXPECT_EQ(record->grassSpawnSec, 53.0f);
    EXPECT_FALSE(stat->_goContainer->activeSelf());
    EXPECT_FALSE(stat->_txtDecreaseSec->gameObject()->activeSelf());
    EXPECT_TRUE(stat->_txtMakingSec->gameObject()->activeInHierarchy());
    EXPECT_EQ(stat->_txtMakingSec->text(), "53s");
    int coins = record->nyangCoin();
    Click();  // hidden: cannot be pressed
    EXPECT_EQ(record->nyangCoin(), coins);
    EXPECT_EQ(record->coinTreeUpgradeCount, 4);
}

TEST_F(CoinTreeStatTest, TooFewCoinsShowTheNoticeAndBuyNothing) {
    record->AddCoin(19);
    Click();
    EXPECT_TRUE(PopupManager::Instance()->IsShow<PopupCommon>());
    EXPECT_EQ(record->nyangCoin(), 19);
    EXPECT_EQ(record->coinTreeUpgradeCount, 0);
    EXPECT_EQ(record->grassSpawnSec, 60.0f);
    // The press sounds even when the purchase is refused.
    EXPECT_EQ(StartsOf("button"), 1);

    PopupManager::Instance()->HideAll();
    record->AddCoin(1);
    Click();
    EXPECT_EQ(record->nyangCoin(), 0) << "exactly the price is enough";
    EXPECT_EQ(record->coinTreeUpgradeCount, 1);
}

TEST_F(CoinTreeStatTest, ShowingTheFarmRefreshesThePanelFromTheRecord) {
    // Sets the record directly to what two purchases would leave: an interval of 60 - (5 + 1) = 54
    // and a next price of 20 + 2 * 10 = 40.
    record->coinTreeUpgradeCount = 2;
    record->grassSpawnSec = 54;
    farm->Show();
    EXPECT_EQ(stat->_txtMakingSec->text(), "54s");
    EXPECT_EQ(stat->_txtUpgradeCoin->text(), "40");
}

class CoinTreeStatMissingConfig : public CoinTreeFixture {
protected:
    void SetUp() override {
        // A configuration without the upgrade price.
        configRemoved = {"initUpgradeCoin"};
        CoinTreeFixture::SetUp();
    }
};

TEST_F(CoinTreeStatMissingConfig, AnUpgradeWithoutItsNumbersIsRefusedAndLogged) {
    record->AddCoin(100);
    Engine::LogCapture log(Engine::LogLevel::Error);
    farm->_coinTreeStat->SetData();
    EXPECT_FALSE(farm->_coinTreeStat->_goContainer->activeSelf());
    // Called directly, since the hidden container leaves no button to press; the handler has to
    // refuse by itself.
    farm->_coinTreeStat->OnClickUpgrade();
    EXPECT_EQ(record->nyangCoin(), 100);
    EXPECT_EQ(record->coinTreeUpgradeCount, 0);
    EXPECT_FALSE(log.Texts().empty());
}

}  // namespace
}  // namespace Velqua::Test
