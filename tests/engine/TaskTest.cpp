/*
 * Checks when coroutine tasks resume and what ends them, on the game clock that the fixture
 * drives. A test starts a task on a component, which runs it at once up to its first wait, then
 * moves time on with RunFor or RunFrames and reads what the task left behind. Tasks report through
 * references to the test's locals, so a wrong resume shows as an extra count or log entry. The
 * later tests turn to the idle loop: which waits ask for another frame, which only give a
 * deadline, and how runners leave the scheduler while it works.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

using namespace Velqua::Engine;
using Velqua::Test::EngineFixture;

namespace {

struct Host : Component {};

// Counts before it waits, so the counter is 1 as soon as the task starts and grows by one per
// second after that. It never ends by itself: a counter that stands still means the task was
// stopped.
Task CountEverySecond(int& counter) {
    for (;;) {
        ++counter;
        co_await WaitForSeconds(1.0f);
    }
}

Task Inner(std::vector<std::string>& log) {
    log.push_back("inner start");
    co_await NextFrame{};
    log.push_back("inner end");
}

Task Outer(std::vector<std::string>& log) {
    log.push_back("outer start");
    co_await Inner(log);
    log.push_back("outer after inner");
    co_await WaitForSeconds(0.5f);
    log.push_back("outer end");
}

}  // namespace

using TaskLifetime = EngineFixture;

TEST_F(TaskLifetime, FirstPassRunsAtOnceThenOncePerSecondOfGameTime) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    int n = 0;
    host->StartCoroutine(CountEverySecond(n));
    EXPECT_EQ(n, 1);
    // The hundredth over three seconds brings the third deadline inside the run: passes at 0, 1, 2
    // and 3 seconds make 4.
    RunFor(3.01);
    EXPECT_EQ(n, 4);
}

TEST_F(TaskLifetime, DeactivatingTheObjectStopsItsTasksForGood) {
    GameObject* go = GameObject::Create("view");
    auto* host = go->AddComponent<Host>();
    int n = 0;
    TaskHandle h = host->StartCoroutine(CountEverySecond(n));
    RunFor(1.01);
    ASSERT_EQ(n, 2);
    go->SetActive(false);
    EXPECT_FALSE(h.isRunning());
    RunFor(3);
    // Active again, the object gets three more seconds, which tells a stopped task from one that
    // was only paused.
    go->SetActive(true);
    RunFor(3);
    EXPECT_EQ(n, 2);
}

TEST_F(TaskLifetime, DeactivatingAParentStopsTasksBelowButNotOnOtherObjects) {
    GameObject* shell = GameObject::Create("shell");
    GameObject* view = GameObject::Create("view");
    GameObject* child = GameObject::Create("child", view);
    int onShell = 0, onChild = 0;
    shell->AddComponent<Host>()->StartCoroutine(CountEverySecond(onShell));
    child->AddComponent<Host>()->StartCoroutine(CountEverySecond(onChild));
    // Only the parent is switched off, yet the child's task stops after its first pass (1), while
    // the shell's goes on through 0, 1 and 2 seconds (3).
    view->SetActive(false);
    RunFor(2.01);
    EXPECT_EQ(onShell, 3);
    EXPECT_EQ(onChild, 1);
}

TEST_F(TaskLifetime, DestroyedObjectEndsItsTasksAtTheEndOfTheFrame) {
    GameObject* go = GameObject::Create("gone");
    int n = 0;
    TaskHandle h = go->AddComponent<Host>()->StartCoroutine(CountEverySecond(n));
    // After Destroy the raw pointer must not be used; the handle can still be asked, and reads as
    // false once the object is gone.
    Handle<GameObject> weak(go);
    GameObject::Destroy(go);  // outside a frame: at once
    EXPECT_FALSE(weak);
    EXPECT_FALSE(h.isRunning());
    RunFor(2);
    EXPECT_EQ(n, 1);
}

TEST_F(TaskLifetime, NestedTaskRunsToItsEndBeforeTheOuterGoesOn) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log;
    TaskHandle h = host->StartCoroutine(Outer(log));
    // Starting the outer task runs straight through into the inner one, up to the inner's
    // NextFrame, before StartCoroutine returns.
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
    RunFrames(1);
    // The inner task's end and the outer's next step fall in the same frame; awaiting a task costs
    // no frame of its own.
    EXPECT_EQ(log.back(), "outer after inner");
    RunFor(0.6);
    EXPECT_EQ(log.back(), "outer end");
    EXPECT_FALSE(h.isRunning());
    EXPECT_EQ(host->runner().count(), 0u);
}

TEST_F(TaskLifetime, StoppingAnOuterTaskAlsoEndsTheTaskItAwaits) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log;
    TaskHandle h = host->StartCoroutine(Outer(log));
    host->StopCoroutine(h);
    RunFor(1);
    // Both entries date from the start. Had the inner task outlived the outer, "inner end" would
    // be the third.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TaskLifetime, ATaskMayDeactivateItsOwnObject) {
    GameObject* go = GameObject::Create("self");
    auto* host = go->AddComponent<Host>();
    int after = 0;
    auto task = [](GameObject* g, int& a) -> Task {
        co_await NextFrame{};
        g->SetActive(false);
        ++a;  // runs on to the next wait, as a coroutine stopped from inside does
        co_await NextFrame{};
        ++a;
    };
    host->StartCoroutine(task(go, after));
    // The first frame deactivates the object and counts once; the two others would show a second
    // count if the task were still resumed.
    RunFrames(3);
    EXPECT_EQ(after, 1);
}

TEST_F(TaskLifetime, WaitsUseScaledTimeAndRealtimeIgnoresTheScale) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    bool scaled = false, real = false;
    auto waitScaled = [](bool& f) -> Task {
        co_await WaitForSeconds(1);
        f = true;
    };
    auto waitReal = [](bool& f) -> Task {
        co_await WaitForSecondsRealtime(1);
        f = true;
    };
    Time::SetTimeScale(0.5f);
    host->StartCoroutine(waitScaled(scaled));
    host->StartCoroutine(waitReal(real));
    // At half scale 61 frames are about 1.017 s of real time but only 0.508 s of scaled time.
    // After 60 more the scaled clock stands at about 1.008 s, just past the wait.
    RunFrames(61);
    EXPECT_TRUE(real);
    EXPECT_FALSE(scaled);
    RunFrames(60);
    EXPECT_TRUE(scaled);
}

TEST_F(TaskLifetime, PredicateIsCheckedFromTheNextFrameOn) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    int flag = 0;
    bool done = false;
    auto t = [](int& f, bool& d) -> Task {
        co_await WaitUntil([&f] { return f == 2; });
        d = true;
    };
    host->StartCoroutine(t(flag, done));
    // Setting the flag resumes nothing by itself; the predicate has to be looked at in a frame's
    // pass.
    flag = 2;
    EXPECT_FALSE(done);
    RunFrames(1);
    EXPECT_TRUE(done);
}

TEST_F(TaskLifetime, IdleLoopKnowsTheNextDeadline) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    int n = 0;
    host->StartCoroutine(CountEverySecond(n));
    RunFrames(1);
    EXPECT_FALSE(World::WantsNextFrame());
    auto next = Scheduler::SecondsUntilNextDeadline();
    ASSERT_TRUE(next.has_value());
    // The wait began before the one frame that ran, so a sixtieth of its second is already used
    // up.
    EXPECT_NEAR(*next, 1.0 - 1.0 / 60.0, 1e-6);
}

// A passive wait asks for no frames while its condition is false; a change made inside a
// frame is seen in that frame's pass (when still to come) or in the one frame it asks for.
TEST_F(TaskLifetime, APassiveWaitKeepsTheLoopAsleepAndWakesInTheFrameOfTheChange) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    bool open = true;
    int resumedInFrame = -1;
    auto t = [](bool& o, int& at) -> Task {
        co_await WaitUntilPassive([&o] { return !o; });
        at = static_cast<int>(Time::frameCount());
    };
    host->StartCoroutine(t(open, resumedInFrame));
    RunFrames(1);
    EXPECT_FALSE(World::WantsNextFrame());
    // A passive wait hangs on a condition and not on time, so there is no deadline to sleep until
    // either.
    EXPECT_FALSE(Scheduler::SecondsUntilNextDeadline().has_value());
    RunFrames(3);
    EXPECT_EQ(resumedInFrame, -1);
    // Closed after the frame's task pass (as a late update would): one more frame is asked for.
    open = false;
    // Nothing told the scheduler of the change, so the question itself has to look at the
    // condition again.
    EXPECT_TRUE(World::WantsNextFrame());
    RunFrames(1);
    EXPECT_EQ(resumedInFrame, static_cast<int>(Time::frameCount()));
    EXPECT_FALSE(World::WantsNextFrame());
}

TEST_F(TaskLifetime, APolledWaitKeepsAskingForFrames) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    auto t = []() -> Task { co_await WaitUntil([] { return false; }); };
    host->StartCoroutine(t());
    RunFrames(2);
    EXPECT_TRUE(World::WantsNextFrame());
}

// Runners leave from anywhere in the scheduler's list, many at once and while a pass runs;
// those that stay keep their order and their tasks.
TEST_F(TaskLifetime, RunnersLeavingInAnyOrderLeaveTheOthersRunningInTheirOrder) {
    std::vector<int> order;
    auto tick = [](std::vector<int>& log, int id) -> Task {
        for (;;) {
            co_await NextFrame{};
            log.push_back(id);
        }
    };
    // Compared as a difference, so tasks that were there before this test don't matter.
    const size_t before = Scheduler::taskCount();
    std::vector<GameObject*> objects;
    for (int i = 0; i < 300; ++i) {
        GameObject* go = GameObject::Create("h" + std::to_string(i));
        go->AddComponent<Host>()->StartCoroutine(tick(order, i));
        objects.push_back(go);
    }
    // Every third goes now, then, from inside a task, the first half of what is left.
    for (int i = 0; i < 300; i += 3) GameObject::DestroyImmediate(objects[i]);
    std::vector<int> left;
    for (int i = 0; i < 300; ++i)
        if (i % 3 != 0) left.push_back(i);
    auto killer = [](std::vector<GameObject*>& objs, const std::vector<int>& ids) -> Task {
        co_await NextFrame{};
        // Runs in the middle of a pass. 100 of the 300 are gone already, so this takes the first
        // 100 of the 200 left, and the ids from 151 on stay.
        for (size_t k = 0; k < ids.size() / 2; ++k) GameObject::DestroyImmediate(objs[ids[k]]);
    };
    GameObject::Create("killer")->AddComponent<Host>()->StartCoroutine(killer(objects, left));
    RunFrames(1);
    // Runners destroyed during the first frame may have logged before they went; only the second
    // frame shows just the survivors.
    order.clear();
    RunFrames(1);
    std::vector<int> want(left.begin() + static_cast<long>(left.size() / 2), left.end());
    EXPECT_EQ(order, want);
    EXPECT_EQ(Scheduler::taskCount(), before + want.size());
}
