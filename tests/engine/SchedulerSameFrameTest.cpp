// Tasks of one runner that are due in the same frame all resume in that frame, also when
// an earlier one ends there and leaves the runner's list.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/EngineFixture.h"

namespace Velqua {
namespace {

class SchedulerSameFrameTest : public Test::EngineFixture {};

Engine::Task WaitThenNote(float seconds, std::vector<uint64_t>& frames, bool goOn) {
    co_await Engine::WaitForSeconds(seconds);
    frames.push_back(Engine::Time::frameCount());
    if (goOn) co_await Engine::WaitForSeconds(10);
}

TEST_F(SchedulerSameFrameTest, TasksDueTogetherResumeTogether) {
    struct Case {
        const char* name;
        bool firstGoesOn;
    };
    for (Case c : {Case{"the first one ends", false}, Case{"the first one waits again", true}}) {
        SCOPED_TRACE(c.name);
        Engine::World::Reset();
        auto* owner = Engine::GameObject::Create("Owner")->AddComponent<Engine::Component>();
        std::vector<uint64_t> frames;
        owner->StartCoroutine(WaitThenNote(0.5f, frames, c.firstGoesOn));
        owner->StartCoroutine(WaitThenNote(0.5f, frames, false));
        owner->StartCoroutine(WaitThenNote(0.5f, frames, false));
        RunFor(0.6);
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[1], frames[0]);
        EXPECT_EQ(frames[2], frames[0]);
    }
}

}  // namespace
}  // namespace Velqua
