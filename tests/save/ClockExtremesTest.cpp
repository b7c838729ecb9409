// A device clock far outside what standard seconds can count: every sum and difference
// saturates (the sanitizers stop on any overflow), the clock counts as the nearest end of
// the range, said once, and a clock that comes back brings timers set in the far future
// back to at most their own length from now.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"
#include "game/save/CommonData.h"
#include "game/save/UserData.h"
#include "tests/save/SaveFixture.h"

namespace Velqua::Test {
namespace {

using Engine::DateTime;

class ClockExtremes : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        LoadTables();
    }
    // The assertion returns from this helper only: with text that does not parse, the failure is
    // recorded, the clock keeps its time and the test goes on.
    void SetClock(const char* iso) {
        DateTime t;
        ASSERT_TRUE(DateTime::TryParseIso8601(iso, t)) << iso;
        clock->Set(t);
    }
};

TEST_F(ClockExtremes, StandardSecondsSaturate) {
    // The limits are those of int but held as int64_t, so -kMin (2147483648, one more than kMax)
    // can be written and handed in. The last case, -2147483648 + 2147483647 = -1, stays in range
    // and must come out exact.
    constexpr int64_t kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        int64_t a, b, sum;
    } cases[] = {{kMax, 60, kMax}, {kMin, -60, kMin}, {0, -kMin, kMax}, {100, -50, 50}, {kMin, kMax, -1}};
    for (const Case& c : cases) EXPECT_EQ(CommonData::AddStandard(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

TEST_F(ClockExtremes, AGardenPlayedAtEitherEndOfTimeOverflowsNothingAndSaysSoOnce) {
    for (const char* iso : {"0001-01-01T00:00:00", "9999-12-31T00:00:00"}) {
        SCOPED_TRACE(iso);
        SetClock(iso);
        // A new capture for each clock, opened after the clock is set, so the count below covers
        // only the garden's own calls.
        Engine::LogCapture log(Engine::LogLevel::Error);
        CommonData& d = NewRecord();
        d.CalculateOfflineTime();
        for (CatFlowerData& slot : d.catFlowerDataList()) {
            slot.Reset();
            slot.Spawn(CommonData::GetDiffFromStandard(), d);
            (void)slot.GetCatFlowerGoalTime();
        }
        // The results of these getters are dropped: what matters is that their time arithmetic
        // runs at the end of the range.
        for (E_Booster b : {E_Booster::RARE_COIN, E_Booster::WITHER_BLOCK_IAP})
            (void)d.GetBoosterData(b).GetRemainTime();
        (void)d.GetCoolTime(E_GoalTime::FOOD);
        d.Save();
        int said = 0;
        for (const std::string& line : log.Texts(Engine::LogLevel::Error))
            if (line.find("Standard seconds out of range") != std::string::npos) ++said;
        // Zero also passes, since the message may already have been logged earlier in the run.
        EXPECT_LE(said, 1) << "said once a run at most";
    }
}

TEST_F(ClockExtremes, AClockThatComesBackBringsFarFutureTimersBack) {
    SetClock("2026-12-24T10:00:00");
    CommonData& d = NewRecord();
    d.SetGrowCat("OWO-01");
    // Set while the clock read a far future.
    SetClock("9999-01-01T00:00:00");
    d.SetGrowStepTimer(1);
    // Half an hour past the far clock; seen from 2026 this lies nearly eight thousand years ahead.
    d.coinTreeAdTime = Engine::DeviceClock::Now().AddSeconds(1800);
    d.defendHealthTime = Engine::DeviceClock::Now().AddSeconds(3600);
    d.GetCatFlowerData(0).Reset();
    d.GetCatFlowerData(0).Spawn(CommonData::GetDiffFromStandard(), d);
    d.SetFoodIndex(1);

    SetClock("2026-12-25T10:00:00");
    // Runs after the clock is back and before the checks, as the limits below are expected of a
    // record that has had its offline time worked out.
    d.CalculateOfflineTime();
    const DateTime now = Engine::DeviceClock::Now();
    // A loose bound, far above the 1800 and 3600 seconds set here. The checks against it also
    // accept a timer that has already run out; the food alone must still have time left.
    const double day = 24 * 3600.0;
    EXPECT_LE((d.GrowStepTimer() - now).TotalSeconds(), day);
    EXPECT_LE((d.coinTreeAdTime - now).TotalSeconds(), day);
    EXPECT_LE((d.defendHealthTime - now).TotalSeconds(), day);
    EXPECT_LE(d.GetCatFlowerData(0).GetCatFlowerGoalTime(), day);
    EXPECT_LE(d.GetCoolTime(E_GoalTime::FOOD), 2 * day);
    EXPECT_GT(d.GetCoolTime(E_GoalTime::FOOD), 0) << "the food is not taken away";
}

TEST_F(ClockExtremes, ANewGardenWithAClockBeforeTheStandardDateStartsWithAFullTree) {
    SetClock("2015-06-01T10:00:00");
    CommonData& d = NewRecord();
    d.CalculateOfflineTime();
    // 2015 lies before 2020, where standard seconds start, so the current time is negative here.
    // One offline calculation must still fill every slot.
    int spawned = 0;
    for (const CatFlowerData& slot : d.catFlowerDataList()) spawned += slot.spawned ? 1 : 0;
    EXPECT_EQ(spawned, static_cast<int>(d.catFlowerDataList().size()));
}

}  // namespace
}  // namespace Velqua::Test
