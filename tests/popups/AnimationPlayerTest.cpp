#include <gtest/gtest.h>

#include "game/ui/AnimationPlayer.h"
#include "tests/support/EngineFixture.h"

using namespace Velqua;
using Engine::Animator;
using Engine::GameObject;

namespace {

class AnimationPlayerTest : public Test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        go = GameObject::Create("animated");
        animator = go->AddComponent<Animator>();
        Animator::Clip grow;
        grow.length = 0.5f;
        grow.pose = [](GameObject& root, float t) { root.transform().SetLocalScale(1.0f + t); };
        animator->AddState("grow", grow);
    }
    GameObject* go = nullptr;
    Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimationPlayerTest, TheCallbackRunsOnceWhenTheStateHasPlayedToItsEnd) {
    int done = 0;
    AnimationPlayer::PlayAnimator(animator, "grow", [&] { ++done; });
    RunFor(0.4);
    EXPECT_EQ(done, 0);
    EXPECT_NEAR(AnimationPlayer::GetAnimatorTime(animator), 0.4f, 0.02f);
    RunFor(0.2);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.5f);
    RunFor(1.0);
    EXPECT_EQ(done, 1);
}

TEST_F(AnimationPlayerTest, TheCallbackAlsoRunsWhenTheObjectGoesInactiveFirst) {
    int done = 0;
    AnimationPlayer::PlayAnimator<int>(
        animator, "grow", [&](int v) { done += v; }, 7);
    RunFrames(2);
    go->SetActive(false);
    RunFrames(1);
    EXPECT_EQ(done, 7) << "the wait runs on the shell, not on the hidden object";
}

TEST_F(AnimationPlayerTest, AnInactiveAnimatorIsNotPlayedAndStopPosesTheFirstFrame) {
    go->SetActive(false);
    AnimationPlayer::PlayAnimator(animator, "grow");
    EXPECT_TRUE(animator->currentState().empty());
    go->SetActive(true);
    AnimationPlayer::PlayAnimator(animator, "grow");
    RunFor(0.3);
    AnimationPlayer::StopAnimator(animator, "grow");
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.0f);
    EXPECT_FALSE(animator->enabled());
}
