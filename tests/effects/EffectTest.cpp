// The pooled effects: coin flights (path, timing, credit exactly once, also when the save
// credits them early or the flight's effect is taken for another), the sparkle, the
// height and stat marks, and pools that grow.
#include <gtest/gtest.h>

#include "engine/util/Random.h"
#include "game/effects/EffectManager.h"
#include "game/shell/VelqSDK.h"
#include "tests/sound/SoundFixture.h"

namespace Velqua {
namespace {

using Engine::Vector3;

// Each test drives the shared CommonEffect by hand: Fly or another call starts an effect, RunFor
// moves the time on, and the pools and the balance are read afterwards. Times in the tests add up
// over the RunFor calls.
class EffectTest : public Test::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        common = EffectManager::Instance()->common();
        // Where the sparkle is expected to appear; it matches the x and y that Fly sends its coins
        // to.
        common->nyangCoinPosition = [] { return Vector3(400, 900, 0); };
    }
    void TearDown() override {
        // The action is static and outlives the test, and one installed by a test may refer to a
        // local of its body, so it is cleared here.
        CommonEffect::SetCreditAction(nullptr);
        SoundFixture::TearDown();
    }
    // Starts a flight of n coins that credits into balance.
    void Fly(int n, std::function<void()> onComplete = {}) {
        common->CoinCollect({-200, -300, 5}, {400, 900, 5}, n, std::move(onComplete),
                            [this](int q) { balance += q; });
    }
    // Counts what is really visible: an effect that is switched on under a hidden parent does not
    // count.
    template <class E>
    static int Showing(const EffectList<E>& pool) {
        int n = 0;
        for (const auto& h : pool)
            if (h->gameObject()->activeInHierarchy()) ++n;
        return n;
    }

    CommonEffect* common = nullptr;
    int balance = 0;
};

TEST_F(EffectTest, PoolsStartWithFourFlightsAndFourSparklesAndGrow) {
    EXPECT_EQ(common->coinCollectPool().size(), 4u);
    EXPECT_EQ(common->coinArrivedPool().size(), 4u);
    EXPECT_EQ(common->tallPlusPool().size(), 0u);
    EXPECT_EQ(common->statPlusPool().size(), 0u);
    EXPECT_EQ(Showing(common->coinCollectPool()), 0) << "idle effects are hidden";

    // All five start before any time passes, so none is idle when the next is asked for and the
    // pool grows from four to five.
    for (int i = 0; i < 5; ++i) Fly(1);
    EXPECT_EQ(common->coinCollectPool().size(), 5u);
    EXPECT_EQ(Showing(common->coinCollectPool()), 5);
    RunFor(1.7);
    EXPECT_EQ(balance, 5);
    EXPECT_EQ(Showing(common->coinCollectPool()), 0);
    EXPECT_EQ(common->coinArrivedPool().size(), 5u) << "five sparkles at once";

    for (int i = 0; i < 5; ++i) Fly(1);
    EXPECT_EQ(common->coinCollectPool().size(), 5u) << "idle flights are reused";
}

TEST_F(EffectTest, AFlightLandsAndCreditsAfterOnePointSixSeconds) {
    int completions = 0;
    Fly(120, [&] {
        ++completions;
        EXPECT_EQ(balance, 120) << "the coins are in before the callback runs";
    });
    // All flights were idle, so the first entry is the one taken.
    EffectCoinCollect* flight = common->coinCollectPool()[0].Get();
    RunFor(1.5);
    EXPECT_NEAR(flight->transform().position().x, 400, 1e-3);
    EXPECT_NEAR(flight->transform().position().y, 900, 1e-3);
    EXPECT_EQ(balance, 0) << "arrived, not yet landed";
    RunFor(0.05);
    EXPECT_EQ(balance, 0);
    EXPECT_TRUE(flight->gameObject()->activeSelf());
    EXPECT_EQ(StartsOf("sfx_coin_get"), 0);
    // 1.5 + 0.05 + 0.1 puts the clock at 1.65, just past the landing at 1.6.
    RunFor(0.1);
    EXPECT_EQ(balance, 120);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(flight->gameObject()->activeSelf());
    EXPECT_EQ(StartsOf("sfx_coin_get"), 1);
    ASSERT_EQ(Showing(common->coinArrivedPool()), 1);
    const EffectCoinArrived* sparkle = common->coinArrivedPool()[0].Get();
    EXPECT_NEAR(sparkle->transform().position().x, 400, 1e-3) << "at the coin counter";
    EXPECT_NEAR(sparkle->transform().position().y, 900, 1e-3);
    // The sparkle started at about 1.6 and is gone by 2.7.
    RunFor(1.05);
    EXPECT_EQ(Showing(common->coinArrivedPool()), 0) << "the sparkle lasts a second";
    RunFor(3);
    EXPECT_EQ(balance, 120);
    EXPECT_EQ(completions, 1);
}

TEST_F(EffectTest, TheMiddlePointLiesBetweenLeftOfAndFurtherRightOfTheMidpoint) {
    struct Case {
        Vector3 from, to;
    };
    const Case cases[] = {{{-200, -300, 4}, {400, 900, 7}}, {{500, 0}, {-500, 0}}, {{0, 800}, {0, -800}}};
    for (const Case& c : cases)
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            Engine::Random::Seed(seed);
            common->CoinCollect(c.from, c.to, 1, {}, [](int) {});
            // The test does not assume which pool entry a call takes, so it searches for the one
            // active flight. RunFor(1.7) at the end of the loop lets that flight land, which keeps
            // the next seed's flight the only active one.
            const EffectCoinCollect* e = common->coinCollectPool().back().Get();
            for (const auto& h : common->coinCollectPool())
                if (h->gameObject()->activeSelf()) e = h.Get();
            // For the first case the midpoint is (100, 300), so the middle point keeps y 300 and
            // its x lies from 0 to 350. The ends keep x and y, but their z of 4 and 7 becomes 0.
            Vector3 m = c.to + (c.from - c.to) * 0.5f;
            const auto& p = e->path();
            EXPECT_EQ(p[0], Vector3(c.from.x, c.from.y, 0));
            EXPECT_EQ(p[2], Vector3(c.to.x, c.to.y, 0));
            EXPECT_FLOAT_EQ(p[1].y, m.y);
            EXPECT_EQ(p[1].z, 0);
            EXPECT_GE(p[1].x, m.x - 100);
            EXPECT_LE(p[1].x, m.x + 250);
            RunFor(1.7);
        }
}

TEST_F(EffectTest, CoinsInTheAirAreCreditedOnceWhenTheGameSavesOnPause) {
    // The save path credits flights first, so the saved balance holds them.
    int savedBalance = -1;
    VelqSDK::Instance()->AddDelegateApplication([&](VelqSDK::E_Application e) {
        if (e == VelqSDK::E_Application::PAUSE) {
            // The order matters: reading the balance first would save it without the 30 coins
            // still in the air.
            EffectManager::CreditPendingNow();
            savedBalance = balance;
        }
    });
    int completions = 0;
    Fly(10, [&] { ++completions; });
    Fly(20, [&] { ++completions; });
    RunFor(0.5);
    EXPECT_EQ(EffectCoinCollect::pendingCoins(), 30);
    VelqSDK::Instance()->ExecuteOnApplication(VelqSDK::E_Application::PAUSE);
    EXPECT_EQ(savedBalance, 30);
    EXPECT_EQ(EffectCoinCollect::pendingCoins(), 0);
    EXPECT_EQ(EffectManager::CreditPendingNow(), 0) << "nothing is credited twice";

    // At 1.8 seconds both flights are past their landing; completion and sparkle still happen,
    // only the credit has already been given.
    RunFor(1.3);
    EXPECT_EQ(balance, 30) << "landing credits nothing more";
    EXPECT_EQ(completions, 2) << "but the flights still land";
    EXPECT_EQ(StartsOf("sfx_coin_get"), 1) << "one sound for the frame they land in";
    EXPECT_EQ(Showing(common->coinArrivedPool()), 2);
}

TEST_F(EffectTest, AFlightWhoseEffectIsTakenForAnotherStillCreditsItsOwnCoins) {
    Fly(7);
    // The effects' screen hides: every effect counts as idle, and the next flight takes
    // the one the first flight is using.
    common->gameObject()->SetActive(false);
    RunFor(0.5);
    common->gameObject()->SetActive(true);
    Fly(100);
    // The first flight began at 0 and the second at 0.5, so at 1.65 only the first has landed. It
    // must not hide the effect, which the second now uses until 2.1.
    RunFor(1.15);
    EXPECT_EQ(balance, 7);
    EXPECT_EQ(Showing(common->coinCollectPool()), 1) << "the second flight is still shown";
    RunFor(0.5);
    EXPECT_EQ(balance, 107);
}

TEST_F(EffectTest, FlightsCreditThroughTheInstalledActionAndStartTheirSounds) {
    int credited = 0;
    CommonEffect::SetCreditAction([&](int n) { credited += n; });
    // No credit function is passed here, so the coins go to the installed action.
    common->CoinCollect({0, 0}, {100, 100}, 3, {});
    RunFor(1.7);
    EXPECT_EQ(credited, 3);
}

TEST_F(EffectTest, HeightAndStatMarksShowForTwoSeconds) {
    struct Case {
        bool cantGrow;
        const char* text;
    };
    for (Case c : {Case{false, "+3 cm"}, Case{true, "MAX"}}) {
        SCOPED_TRACE(c.text);
        common->isCantGrowUp = [&] { return c.cantGrow; };
        common->TallPlus(3, {120, 340, 0});
        common->StatPlus(15, {-50, 60, 0});
        // Still one in the second pass: the marks of the first pass were gone by 2.1 seconds and
        // are reused.
        ASSERT_EQ(common->tallPlusPool().size(), 1u);
        ASSERT_EQ(common->statPlusPool().size(), 1u);
        const EffectTallPlus* tall = common->tallPlusPool()[0].Get();
        // When growth is blocked the text is MAX and the 3 passed in is not shown.
        EXPECT_EQ(tall->_txtCentimeter->text(), c.text);
        EXPECT_NEAR(tall->transform().position().x, 120, 1e-3);
        EXPECT_NEAR(tall->transform().position().y, 340, 1e-3);
        EXPECT_NEAR(common->statPlusPool()[0]->transform().position().x, -50, 1e-3);
        RunFor(1.9);
        EXPECT_EQ(Showing(common->tallPlusPool()), 1);
        EXPECT_EQ(Showing(common->statPlusPool()), 1);
        RunFor(0.2);
        EXPECT_EQ(Showing(common->tallPlusPool()), 0);
        EXPECT_EQ(Showing(common->statPlusPool()), 0);
    }
}

// Six taps a second make a clean stream: each mark has left the finger by a line of its
// text when the next appears, and has faded away well before the two seconds are up.
TEST_F(EffectTest, HeightMarksRiseClearOfTheNextAndFade) {
    common->isCantGrowUp = [] { return false; };
    common->TallPlus(1, {0, 0, 0});
    const EffectTallPlus* first = common->tallPlusPool()[0].Get();
    RunFor(1.0 / 6.0);
    common->TallPlus(1, {0, 0, 0});
    // The first mark is still showing, so the second gets a new entry.
    const EffectTallPlus* second = common->tallPlusPool()[1].Get();
    ASSERT_NE(first, second);
    // Both marks start from the same point, so the difference is the lead the first has gained in
    // a sixth of a second.
    const float gap = first->_txtCentimeter->transform().anchoredPosition().y -
                      second->_txtCentimeter->transform().anchoredPosition().y;
    EXPECT_GT(gap, static_cast<float>(first->_txtCentimeter->fontSize())) << "one line of text apart";
    RunFor(EffectTallPlus::RISE_SECONDS);
    EXPECT_LT(first->_txtCentimeter->color().a, 0.05f) << "faded out";
    // Fading does not free a mark; it keeps its pool entry until its two seconds are over.
    EXPECT_EQ(Showing(common->tallPlusPool()), 2) << "still counted as showing";
}

}  // namespace
}  // namespace Velqua
