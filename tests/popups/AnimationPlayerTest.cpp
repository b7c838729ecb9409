/*
 * Plays an Animator state, a legacy Animation clip and a particle system through AnimationPlayer
 * and counts how often the completion callback runs. Two fixtures build the objects on top of the
 * engine fixture, with clips that write the elapsed time into the object's scale, so the scale
 * tells how far a clip got. The timed tests start playback, advance the clock with RunFor or
 * RunFrames, and read the counter just before and just after the expected end. A further run past
 * the end shows that the callback does not repeat.
 */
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
        // The scale follows the clip time in seconds, not a 0 to 1 fraction: the half-second clip
        // ends at 1.0 + 0.5 = 1.5, and its first frame is 1.0.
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
    // The clip time is read with a tolerance of 0.02 s, since the clock moves in frames and need
    // not land exactly on 0.4.
    EXPECT_NEAR(AnimationPlayer::GetAnimatorTime(animator), 0.4f, 0.02f);
    // Brings the total to 0.6 s, past the 0.5 s end, so the callback is due and the pose must rest
    // at 1.5 instead of running on to 1.6.
    RunFor(0.2);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.5f);
    RunFor(1.0);
    EXPECT_EQ(done, 1);
}

TEST_F(AnimationPlayerTest, TheCallbackAlsoRunsWhenTheObjectGoesInactiveFirst) {
    int done = 0;
    // This form hands the trailing argument to the callback. Adding 7 to the sum tells one call
    // (7) from none (0) or two (14), and shows that the value arrived unchanged.
    AnimationPlayer::PlayAnimator<int>(
        animator, "grow", [&](int v) { done += v; }, 7);
    RunFrames(2);
    // After two frames the state is still far from its end, so the callback can only come from the
    // object going inactive.
    go->SetActive(false);
    RunFrames(1);
    EXPECT_EQ(done, 7) << "the wait runs on the shell, not on the hidden object";
}

TEST_F(AnimationPlayerTest, AnInactiveAnimatorIsNotPlayedAndStopPosesTheFirstFrame) {
    go->SetActive(false);
    AnimationPlayer::PlayAnimator(animator, "grow");
    // The empty state shows that the call on the inactive object was not remembered for later; the
    // same call has to be made again once the object is active.
    EXPECT_TRUE(animator->currentState().empty());
    go->SetActive(true);
    AnimationPlayer::PlayAnimator(animator, "grow");
    RunFor(0.3);
    // By now the pose is near 1.3. Stopping puts it back to the clip's time 0, which is scale 1.0,
    // and leaves the animator disabled.
    AnimationPlayer::StopAnimator(animator, "grow");
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.0f);
    EXPECT_FALSE(animator->enabled());
}

namespace {

// A legacy clip of half a second and an effect whose child outlives it.
class LegacyAndParticlesTest : public Test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        go = GameObject::Create("animated");
        animation = go->AddComponent<Engine::Animation>();
        animation->AddClip("pop",
                           {0.5f, [](GameObject& root, float t) { root.transform().SetLocalScale(t); }});

        // The parent's particles live 0.3 s and the child's 0.8 s, so there is a span in which the
        // parent is empty while the effect as a whole is still alive.
        effect = GameObject::Create("effect");
        particles = effect->AddComponent<Engine::ParticleSystem>();
        particles->SetSettings(Burst(6, 0.3f));
        GameObject* sparks = GameObject::Create("sparks", effect);
        child = sparks->AddComponent<Engine::ParticleSystem>();
        child->SetSettings(Burst(4, 0.8f));
        // Starts hidden, so that a test can see PlayParticleSystem activate the object itself.
        effect->SetActive(false);
    }
    static Engine::ParticleSystem::Settings Burst(int count, float lifetime) {
        Engine::ParticleSystem::Settings s;
        s.burstCount = count;
        s.startLifetime = lifetime;
        s.duration = 0.1f;
        // A fixed seed keeps the particles the same from run to run.
        s.randomSeed = 11;
        return s;
    }

    GameObject* go = nullptr;
    Engine::Animation* animation = nullptr;
    GameObject* effect = nullptr;
    Engine::ParticleSystem* particles = nullptr;
    Engine::ParticleSystem* child = nullptr;
};

}  // namespace

TEST_F(LegacyAndParticlesTest, PlayLegacyCallsBackOnceAfterTheClipsLength) {
    int done = 0;
    AnimationPlayer::PlayLegacy(animation, "pop", [&] { ++done; });
    EXPECT_TRUE(animation->IsPlaying("pop"));
    RunFor(0.45);
    EXPECT_EQ(done, 0) << "not before the clip has played";
    // The total is now 0.55 s, just past the clip's 0.5 s. The scale checked below equals the clip
    // time, so it must stop at 0.5.
    RunFor(0.1);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 0.5f);
    RunFor(1.0);
    EXPECT_EQ(done, 1);

    AnimationPlayer::PlayLegacy(animation, "pop");
    EXPECT_TRUE(animation->IsPlaying("pop")) << "the form without a callback plays too";
}

TEST_F(LegacyAndParticlesTest, PlayLegacyCallsBackAtOnceWhenNothingCanPlay) {
    struct Case {
        const char* name;
        bool nullAnimation;
        std::string clip;
    };
    // Both ways of having nothing to play: a component that lacks the clip, and no component at
    // all. A caller that waits for the callback would hang if either were dropped silently.
    const Case cases[] = {{"an unknown clip", false, "missing"}, {"no component", true, "pop"}};
    for (const Case& c : cases) {
        int done = 0;
        AnimationPlayer::PlayLegacy(c.nullAnimation ? nullptr : animation, c.clip, [&] { ++done; });
        // No frame has run since the call, so the callback must have come from inside PlayLegacy;
        // the three frames after it catch a second, delayed call.
        EXPECT_EQ(done, 1) << c.name << ": before any frame";
        RunFrames(3);
        EXPECT_EQ(done, 1) << c.name;
    }
}

TEST_F(LegacyAndParticlesTest, ADestroyedComponentEndsTheWaitAndCallsBackOnce) {
    int legacyDone = 0, particlesDone = 0;
    AnimationPlayer::PlayLegacy(animation, "pop", [&] { ++legacyDone; });
    AnimationPlayer::PlayParticleSystem(particles, [&] { ++particlesDone; });
    RunFrames(2);
    // Here only the component goes and its object stays, while the next line takes the whole
    // effect with its child. Each wait has to notice its own target's end, well before the clip or
    // the particles would have finished.
    GameObject::Destroy(animation);
    GameObject::Destroy(effect);
    RunFrames(2);
    EXPECT_EQ(legacyDone, 1);
    EXPECT_EQ(particlesDone, 1);
    RunFor(1.0);
    EXPECT_EQ(legacyDone, 1);
    EXPECT_EQ(particlesDone, 1);
}

TEST_F(LegacyAndParticlesTest, PlayParticleSystemShowsTheEffectAndCallsBackWhenTheLastParticleDied) {
    int done = 0;
    AnimationPlayer::PlayParticleSystem(particles, [&] { ++done; });
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_EQ(particles->particleCount(), 6) << "played once, not twice";
    EXPECT_EQ(child->particleCount(), 4) << "with its children";
    // At 0.5 s the parent's particles (0.3 s) are gone and the child's (0.8 s) are not; the next
    // 0.35 s reach 0.85 s, when both are.
    RunFor(0.5);
    EXPECT_EQ(particles->particleCount(), 0);
    EXPECT_EQ(done, 0) << "the child's particles still live";
    RunFor(0.35);
    EXPECT_EQ(done, 1);
    RunFor(0.5);
    EXPECT_EQ(done, 1);

    int nullDone = 0;
    AnimationPlayer::PlayParticleSystem(nullptr, [&] { ++nullDone; });
    EXPECT_EQ(nullDone, 1);
}
