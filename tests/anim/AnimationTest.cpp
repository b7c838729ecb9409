// The legacy animation component: once clips end on their last frame, loops go on, a new
// clip replaces the playing one, unknown names, and pausing while the object is hidden.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "tests/support/EngineFixture.h"

namespace Velqua {
namespace {

using Engine::Animation;
using Engine::GameObject;

// Gives each test an object with a once clip and a looping one. Their pose functions leave traces
// (a call count, the last time received, the object's scale), so a test can tell whether a clip
// has posed and at what time.
class AnimationTest : public Test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        go = GameObject::Create("animated");
        animation = go->AddComponent<Animation>();
        // grow: 0.5 s once, scale 1 -> 1.5; spin: 0.25 s loop, rotation 0 -> 360.
        animation->AddClip("grow", {0.5f, [this](GameObject& root, float t) {
                                        ++growPoses;
                                        root.transform().SetLocalScale(1.0f + t);
                                    }});
        // The pose function receives seconds, not a fraction of the clip: at the end t is 0.25,
        // and 0.25 * 1440 gives the full 360 degrees.
        Animation::Clip spin{0.25f, [this](GameObject& root, float t) {
                                 spinT = t;
                                 root.transform().SetLocalRotationZ(t * 1440.0f);
                             }};
        spin.loop = true;
        animation->AddClip("spin", spin);
    }
    float Scale() const { return go->transform().localScale().x; }

    GameObject* go = nullptr;
    Animation* animation = nullptr;
    int growPoses = 0;
    // A value no pose passes, so it stands for "not posed yet".
    float spinT = -1;
};

TEST_F(AnimationTest, AOnceClipEndsPosedAtItsLastFrame) {
    ASSERT_TRUE(animation->Play("grow"));
    EXPECT_TRUE(animation->IsPlaying());
    EXPECT_TRUE(animation->IsPlaying("grow"));
    EXPECT_FALSE(animation->IsPlaying("spin"));
    EXPECT_FLOAT_EQ(Scale(), 1.0f) << "posed at its first frame when it starts";
    RunFor(0.3);
    EXPECT_TRUE(animation->IsPlaying("grow"));
    EXPECT_NEAR(Scale(), 1.3f, 0.02f);
    // Brings the total to 0.55 s, past the clip's 0.5 s. Posing at the raw time would give a scale
    // of 1.55.
    RunFor(0.25);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_FLOAT_EQ(Scale(), 1.5f) << "a frame past the end still poses exactly the last frame";
    int poses = growPoses;
    // No pose of this clip gives a scale of 3, so a late pose would show in the scale as well as
    // in the count.
    go->transform().SetLocalScale(3.0f);
    RunFor(1.0);
    EXPECT_EQ(growPoses, poses) << "an ended clip no longer poses";
    EXPECT_FLOAT_EQ(Scale(), 3.0f);
}

TEST_F(AnimationTest, ALoopingClipGoesOnAndWraps) {
    EXPECT_EQ(animation->wrapMode("spin"), Animation::WrapMode::Loop);
    EXPECT_EQ(animation->wrapMode("grow"), Animation::WrapMode::Once);
    animation->Play("spin");
    // Four whole passes take 1.0 s, which leaves the clip about 0.1 s into its fifth.
    RunFor(1.1);
    EXPECT_TRUE(animation->IsPlaying("spin"));
    EXPECT_GE(spinT, 0.0f);
    EXPECT_LT(spinT, 0.25f);
    EXPECT_NEAR(spinT, std::fmod(1.1f, 0.25f), 0.02f);
    // Turned into a once clip, it ends at the end of the pass it is in.
    animation->SetWrapMode("spin", Animation::WrapMode::Once);
    // From about 0.1 s into the pass, another 0.3 s crosses the end at 0.25 s. The last pose must
    // be the end itself, not a time wrapped back towards 0.
    RunFor(0.3);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_FLOAT_EQ(spinT, 0.25f);
}

TEST_F(AnimationTest, PlayingAnotherClipReplacesTheFirstAndPlayRestarts) {
    animation->Play("grow");
    RunFor(0.2);
    animation->Play("spin");
    EXPECT_TRUE(animation->IsPlaying("spin"));
    EXPECT_FALSE(animation->IsPlaying("grow"));
    int poses = growPoses;
    RunFor(0.5);
    EXPECT_EQ(growPoses, poses) << "the replaced clip no longer poses";

    animation->Play("grow");
    RunFor(0.2);
    // The scale is about 1.2 by now. No frame runs before the checks, so Play itself has to pose
    // the first frame.
    animation->Play("grow");
    EXPECT_FLOAT_EQ(Scale(), 1.0f) << "playing the same clip again starts it from its beginning";
    EXPECT_FLOAT_EQ(animation->time(), 0.0f);
}

TEST_F(AnimationTest, AnUnknownClipPlaysNothingAndIsLoggedOnce) {
    Engine::LogCapture log(Engine::LogLevel::Warning);
    animation->Play("grow");
    RunFor(0.1);
    EXPECT_FALSE(animation->Play("shake"));
    EXPECT_FALSE(animation->Play("shake"));
    EXPECT_FALSE(animation->IsPlaying("shake"));
    EXPECT_TRUE(animation->IsPlaying("grow")) << "the playing clip is left alone";
    // Two failed Play calls and an IsPlaying with the same unknown name add up to one warning.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("shake"));
}

TEST_F(AnimationTest, HidingTheObjectOrDisablingTheComponentPausesTheClip) {
    animation->Play("grow");
    RunFor(0.2);
    go->SetActive(false);
    // Far longer than the 0.3 s the clip has left, so it would have ended if its time ran on while
    // hidden.
    RunFor(1.0);
    EXPECT_TRUE(animation->IsPlaying("grow"));
    EXPECT_NEAR(animation->time(), 0.2f, 0.01f);
    go->SetActive(true);
    RunFor(0.1);
    EXPECT_NEAR(animation->time(), 0.3f, 0.01f);
    animation->SetEnabled(false);
    RunFor(1.0);
    EXPECT_NEAR(animation->time(), 0.3f, 0.01f);
    animation->SetEnabled(true);
    // The clip resumes at about 0.3 s, and 0.25 s more takes it past its end at 0.5 s.
    RunFor(0.25);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_FLOAT_EQ(Scale(), 1.5f);
}

TEST_F(AnimationTest, StopKeepsThePoseAndEndsPlaying) {
    animation->Play("grow");
    RunFor(0.2);
    float posed = Scale();
    animation->Stop();
    EXPECT_FALSE(animation->IsPlaying());
    // Long enough to have carried the clip from about 0.2 s to its end, so an unchanged scale
    // shows that it really stopped.
    RunFor(0.5);
    EXPECT_FLOAT_EQ(Scale(), posed);
}

TEST_F(AnimationTest, AClipWithoutLengthPosesOnceAndEndsAtOnce) {
    Engine::LogCapture log(Engine::LogLevel::Warning);
    int poses = 0;
    animation->AddClip("snap", {0.0f, [&](GameObject&, float) { ++poses; }});
    // Has neither a usable length nor a pose function, yet it stays registered: Play below accepts
    // it and must cope with the missing function.
    animation->AddClip("broken", {-2.0f, nullptr});
    EXPECT_TRUE(log.Contains("broken"));
    EXPECT_TRUE(animation->Play("snap"));
    // No frame has run since Play, so the single pose and the end both happen inside the call.
    EXPECT_EQ(poses, 1);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_TRUE(animation->Play("broken"));
    EXPECT_FALSE(animation->IsPlaying()) << "a negative length counts as none";
}

}  // namespace
}  // namespace Velqua
