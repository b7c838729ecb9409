// Timers by id: ticking while focused, the refused ids, the merged save of the next
// frame, the restore after time away, and the life counter's recharge on top of them.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/timers/LifeManager.h"
#include "game/timers/TimerManager.h"
#include "game/timers/TimerRecords.h"
#include "tests/save/SaveFixture.h"

namespace Velqua::Test {
namespace {

namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::LogLevel;
using E_Application = VelqSDK::E_Application;

// Timers() asks for the instance on every call, so a test may call Release() halfway and go on
// without holding a dead pointer.
class TimerManagerTest : public SaveFixture {
protected:
    TimerManager& Timers() { return *TimerManager::Instance(); }
    fs::path ListFile() const { return dir.path() / "localdata/uid_uid/data/SerializableList`1.dat"; }
    // Written on PAUSE once the store has a user id; the time away is counted from a pause like
    // this one.
    fs::path TimeFile() const { return dir.path() / "localdata/uid_uid/data/DateTime.dat"; }
    // Reads through the store rather than the manager, so a test sees what was really written and
    // not what is still only in memory.
    SerializableList<TimerItem> StoredList() {
        SerializableList<TimerItem> list;
        LocalDataManager::Instance().Open(list);
        return list;
    }
};

TEST_F(TimerManagerTest, TicksOncePerIntervalWhileFocusedAndKeepsGoingBelowZero) {
    Timers().Regist(5, 10);
    // The tick's immediate first pass ran before the timer was added.
    EXPECT_FLOAT_EQ(Timers().GetRemainSeconds(5), 10);
    // The extra 0.05 s carries the run safely past the third tick: 10 - 3 = 7. Nine more seconds
    // make twelve ticks, hence -2 below.
    RunFor(3.05);
    EXPECT_FLOAT_EQ(Timers().GetRemainSeconds(5), 7);
    RunFor(9);
    EXPECT_FLOAT_EQ(Timers().GetRemainSeconds(5), -2);
    // An id that is not running also reads 0, so only IsUse tells it from a timer that has just
    // reached zero.
    EXPECT_FLOAT_EQ(Timers().GetRemainSeconds(6), 0);
    Timers().Unregist(5);
    EXPECT_FALSE(Timers().IsUse(5));
}

TEST_F(TimerManagerTest, RefusesNegativeAndRunningIds) {
    Timers().Regist(5, 10);
    LogCapture log(LogLevel::Error);
    Timers().Regist(5, 50);
    // The refused call changes nothing: the first 10 stays, not 50.
    EXPECT_FLOAT_EQ(Timers().GetRemainSeconds(5), 10);
    EXPECT_TRUE(log.Contains("5는 이미 사용하고 있는 id입니다."));
    Timers().Regist(-1, 10);
    EXPECT_TRUE(log.Contains("nID_ 파라미터를 음수로 세팅할 수 없습니다."));
    EXPECT_EQ(Timers().runningCount(), 1u);
}

TEST_F(TimerManagerTest, ChangesInOneFrameAreSavedOnceOnTheNextFrame) {
    // The manager must be ready before its changes are saved, and it becomes so in a frame.
    RunFrames(1);
    ASSERT_TRUE(Timers().isReady());
    Timers().Regist(7, 100);
    Timers().Modify(7, 80);
    Timers().Modify(7, 60);
    EXPECT_FALSE(fs::exists(ListFile()));
    RunFrames(1);
    auto list = StoredList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, 7);
    EXPECT_FLOAT_EQ(list[0].remainSeconds, 60);
    // With the file removed, only another save could bring it back during the next three frames.
    fs::remove(ListFile());
    RunFrames(3);
    EXPECT_FALSE(fs::exists(ListFile())) << "a second save was pending";
}

TEST_F(TimerManagerTest, TimeAwayIsTakenOffOnReturnAndTheStoredListIsConsumed) {
    RunFrames(1);
    Timers().Regist(1, 100);
    Timers().Modify(1, 100);
    VelqSDK::Instance()->ExecuteOnApplication(E_Application::PAUSE);
    ASSERT_TRUE(fs::exists(TimeFile()));
    RunFor(5);
    EXPECT_FLOAT_EQ(Timers().GetRemainSeconds(1), 100) << "frozen while away";

    Advance(30);
    VelqSDK::Instance()->ExecuteOnApplication(E_Application::FOCUS);
    // 100 less the 30 s away, less 1 for the restore's immediate pass. The five seconds of RunFor
    // are not counted.
    EXPECT_NEAR(Timers().GetRemainSeconds(1), 69, 0.01);
    EXPECT_FALSE(fs::exists(ListFile()));
    EXPECT_TRUE(Timers().isReady());
}

// No frame runs after Regist, so no list has been saved when FOCUS asks for the restore.
TEST_F(TimerManagerTest, ARestoreWithoutSavedTimersLeavesTheRunningOnes) {
    Timers().Regist(3, 50);
    VelqSDK::Instance()->ExecuteOnApplication(E_Application::FOCUS);
    EXPECT_FLOAT_EQ(Timers().GetRemainSeconds(3), 50);
    EXPECT_TRUE(Timers().isReady());
}

TEST_F(TimerManagerTest, StoredTimersSurviveARestartOfTheManager) {
    RunFrames(1);
    Timers().Regist(1999999997, 1799.5f);
    Timers().Regist(8, -3.25f);
    // Saved by hand because no frame runs before Release() to do the merged save.
    Timers().SaveToLocal();
    TimerManager::Release();
    Advance(10);
    RunFrames(1);
    // Ten seconds away and the restore's immediate pass.
    EXPECT_NEAR(Timers().GetRemainSeconds(1999999997), 1799.5f - 11, 0.01);
    EXPECT_NEAR(Timers().GetRemainSeconds(8), -3.25f - 11, 0.01);
}

TEST_F(TimerManagerTest, BeforeTheStoreHasAUserIdNothingIsSavedAndTheRestoreWaits) {
    // Without a user id the store has no folder to use; the new manager then has to wait for its
    // restore.
    LocalDataManager::Instance().Reset();
    TimerManager::Release();
    Timers().Regist(4, 20);
    RunFrames(2);
    EXPECT_FALSE(Timers().isReady());
    VelqSDK::Instance()->ExecuteOnApplication(E_Application::PAUSE);
    EXPECT_FALSE(fs::exists(TimeFile()));
    RunFor(3);
    EXPECT_FLOAT_EQ(Timers().GetRemainSeconds(4), 20) << "no ticks while unfocused";

    LocalDataManager::Instance().SetUID("uid");
    RunFrames(1);
    EXPECT_TRUE(Timers().isReady());
}

class LifeManagerTest : public TimerManagerTest {
protected:
    LifeManager& Lives() { return *LifeManager::Instance(); }
    // A failed ASSERT here leaves only this helper, not the test that called it.
    void Start(int max, float charge) {
        Lives().StartTimer(max, charge);
        RunFrames(1);
        ASSERT_TRUE(Lives().isReady());
    }
    // Gives 0 both for a stopped recharge and for one that is exactly due.
    float Countdown() { return Timers().GetRemainSeconds(LifeManager::TIMER_ID); }
};

TEST_F(LifeManagerTest, DecreasingFromTheMaximumStartsOneFullCountdown) {
    Start(5, 10);
    EXPECT_EQ(Lives().currentLife(), 5);
    EXPECT_FALSE(Timers().IsUse(LifeManager::TIMER_ID));
    Lives().Decrease(1);
    EXPECT_FLOAT_EQ(Countdown(), 10);
    RunFor(3.05);
    Lives().Decrease(1);
    EXPECT_FLOAT_EQ(Countdown(), 7) << "a further decrease does not restart it";
    Lives().Decrease(3);
    // Asks for three lives when none are left: the count stops at 0.
    Lives().Decrease(3);
    EXPECT_EQ(Lives().currentLife(), 0);
    EXPECT_EQ(PlayerPrefsManager::GetInt(PlayerPrefsManager::LIFE), 0);
    Lives().Increase(5);
    EXPECT_FALSE(Timers().IsUse(LifeManager::TIMER_ID));
}

TEST_F(LifeManagerTest, OverdueCountdownsGrantTheLivesTheyCoverAndCarryTheRest) {
    struct Case {
        float remain;
        int livesAfter;
        float countdownAfter;  // 0: not running
    } cases[] = {{-25, 5, 5}, {-5, 3, 5}, {-10, 3, 10}, {-1000, 10, 0}, {3, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remain);
        Start(10, 10);
        // Leaves 2 lives whatever the start, and going below the maximum starts the countdown that
        // Modify then sets.
        Lives().Decrease(Lives().currentLife() - 2);
        Timers().Modify(LifeManager::TIMER_ID, c.remain);
        Lives().SetLifeAndRefreshSeconds();
        EXPECT_EQ(Lives().currentLife(), c.livesAfter);
        EXPECT_FLOAT_EQ(Countdown(), c.countdownAfter);
        LifeManager::Release();
        TimerManager::Release();
        // The life count lives in the preferences, so without this the next case would start from
        // the last one's count instead of the maximum.
        Engine::Preferences::DeleteAll();
        RunFrames(1);
    }
}

TEST_F(LifeManagerTest, TheCountFromPreferencesStartsTheRechargeAndTheTextRoundsSecondsUp) {
    PlayerPrefsManager::SetInt(PlayerPrefsManager::LIFE, 1);
    Start(3, 60);
    EXPECT_EQ(Lives().currentLife(), 1);
    ASSERT_TRUE(Timers().IsUse(LifeManager::TIMER_ID));
    Lives().SetLifeAndRefreshSeconds();  // the countdown was registered at 0
    EXPECT_EQ(Lives().currentLife(), 2);
    Timers().Modify(LifeManager::TIMER_ID, 59.5f);
    // Minutes are split off before the seconds are rounded up, so 59.5 gives 0 minutes and 60
    // seconds, not 01:00.
    EXPECT_EQ(Lives().GetParseMinSecString(), "00:60");
    Timers().Modify(LifeManager::TIMER_ID, 125);
    EXPECT_EQ(Lives().GetParseMinSecString(), "02:05");
}

}  // namespace
}  // namespace Velqua::Test
