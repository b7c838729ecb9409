// The particle emitter: bursts that die out, looping emitters under their cap, motion,
// children played with their parent, hidden systems, repeatable seeds, bad settings, and
// a burst drawn on the headless display.
#include <gtest/gtest.h>

#include <cmath>

#include "backends/headless/HeadlessDisplay.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "tests/support/EngineFixture.h"

namespace Velqua {
namespace {

using Engine::GameObject;
using Engine::ParticleSystem;

// Settings for a burst with a short cycle of 0.1 s. The particles usually outlive the cycle, which
// lets tests tell "emitting" from "alive". The fixed seed makes each run draw the same random
// values.
ParticleSystem::Settings Burst(int count, float lifetime) {
    ParticleSystem::Settings s;
    s.burstCount = count;
    s.startLifetime = lifetime;
    s.duration = 0.1f;
    s.randomSeed = 7;
    return s;
}

class ParticleSystemTest : public Test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        go = GameObject::Create("effect");
        ps = go->AddComponent<ParticleSystem>();
    }
    GameObject* go = nullptr;
    ParticleSystem* ps = nullptr;
};

TEST_F(ParticleSystemTest, ABurstDiesOutAfterItsLifetime) {
    ps->SetSettings(Burst(8, 0.5f));
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 8) << "the burst comes at once";
    EXPECT_TRUE(ps->IsAlive());
    // Stops just short of the 0.5 s lifetime; the next 0.1 s crosses it. The cycle ended long
    // before, so emission and life are seen to end separately.
    RunFor(0.45);
    EXPECT_EQ(ps->particleCount(), 8);
    EXPECT_FALSE(ps->isEmitting()) << "the one cycle of 0.1 s is over";
    EXPECT_TRUE(ps->IsAlive()) << "alive while a particle lives";
    RunFor(0.1);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    // Once it has died, nothing keeps the loop awake for it.
    RunFrames(1);
    EXPECT_FALSE(Engine::World::WantsNextFrame());
}

TEST_F(ParticleSystemTest, PlayWhileEmittingDoesNotRepeatTheBurstButPlayAfterTheCycleDoes) {
    ParticleSystem::Settings s = Burst(5, 2.0f);
    // A longer cycle, so that the second Play clearly falls inside it.
    s.duration = 0.5f;
    ps->SetSettings(s);
    ps->Play();
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 5);
    // Past the cycle of 0.5 s but well within the lifetime of 2 s: the first five particles are
    // still there when the second burst adds five more.
    RunFor(0.6);
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 10) << "a new cycle keeps the particles still alive";
}

TEST_F(ParticleSystemTest, EmissionRateAndTheCap) {
    // One row of the table: the emitter's settings, how long it runs, and the range the particle
    // count must fall in. The range is one wide on either side where a steady rate is cut off by
    // the end of a cycle, and exact where a cap or a burst decides the count.
    struct Case {
        const char* name;
        bool looping;
        float rate;
        int burst, max;
        double runFor;
        int wantMin, wantMax;
        bool wantEmitting;
    };
    // Lifetimes are long, so counts are what was emitted. runFor -1: one frame of four hours.
    const Case cases[] = {
        {"one cycle of 0.5 s at 60/s", false, 60, 0, 100, 1.0, 29, 31, false},
        {"the burst is counted under the cap", false, 60, 10, 100, 1.0, 39, 41, false},
        {"a looping emitter stops at its cap", true, 100, 0, 20, 3.0, 20, 20, true},
        {"a burst above the cap is cut", false, 0, 50, 12, 0.6, 12, 12, false},
        {"a looping burst repeats each cycle", true, 0, 3, 100, 1.2, 9, 9, true},
        {"a frame of hours at a high rate", true, 1e6f, 0, 50, -1, 50, 50, true},
    };
    // The counts follow from rate times cycle. 60/s over 0.5 s gives 30, and a burst of 10 makes
    // it 40. The looping burst fires at 0, 0.5 and 1.0 s within 1.2 s, so 3 * 3 = 9. At 100/s for
    // 3 s, 300 would come but the cap holds 20. Four hours at a million per second would be 14.4
    // billion, more than a 32-bit int can hold, and must still end at the cap of 50.
    for (const Case& c : cases) {
        // Each case starts in a fresh world with its own emitter; the fixture's go and ps are not
        // used here.
        Engine::World::Reset();
        GameObject* g = GameObject::Create("effect");
        ParticleSystem* p = g->AddComponent<ParticleSystem>();
        ParticleSystem::Settings s;
        s.looping = c.looping;
        s.duration = 0.5f;
        s.startLifetime = 100;
        s.emissionRate = c.rate;
        s.burstCount = c.burst;
        s.maxParticles = c.max;
        s.randomSeed = 3;
        p->SetSettings(s);
        p->Play();
        if (c.runFor < 0)
            RunFrames(1, 4 * 3600.0);
        else
            RunFor(c.runFor);
        EXPECT_GE(p->particleCount(), c.wantMin) << c.name;
        EXPECT_LE(p->particleCount(), c.wantMax) << c.name;
        EXPECT_EQ(p->isEmitting(), c.wantEmitting) << c.name;
        EXPECT_TRUE(p->IsAlive()) << c.name;
    }
}

TEST_F(ParticleSystemTest, ParticlesMoveWithTheirSpeedAndFallWithGravity) {
    ParticleSystem::Settings s = Burst(6, 5.0f);
    // Equal limits leave no randomness in the speed, so the distance can be worked out: 100/s for
    // 0.5 s is 50 in whatever direction a particle flies.
    s.startSpeedMin = s.startSpeedMax = 100;
    ps->SetSettings(s);
    ps->Play();
    RunFor(0.5);
    for (const ParticleSystem::Particle& p : ps->particles())
        EXPECT_NEAR(p.position.magnitude(), 50.0f, 1.0f) << "all around, at speed times time";

    // Straight up at 300/s against 600/s^2 of gravity: back at the start after a second.
    s.direction = 90;
    s.spread = 0;
    s.startSpeedMin = s.startSpeedMax = 300;
    s.gravity = 600;
    s.burstCount = 1;
    // The first six particles live for 5 s. Without Clear they would be counted along with the
    // single new one.
    ps->Clear();
    ps->SetSettings(s);
    ps->Stop();
    ps->Play();
    // Height is 300 * t - 300 * t * t: at 0.5 s that is 150 - 75 = 75, and at 1 s it is 0.
    RunFor(0.5);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_NEAR(ps->particles()[0].position.x, 0.0f, 0.01f);
    EXPECT_NEAR(ps->particles()[0].position.y, 75.0f, 4.0f) << "the top of the arc";
    RunFor(0.5);
    // The tolerance is wider here because the particle is falling at about 300/s: a timing
    // difference of 0.02 s already moves it by 6.
    EXPECT_NEAR(ps->particles()[0].position.y, 0.0f, 12.0f) << "back down";
}

TEST_F(ParticleSystemTest, TheSameSeedMakesTheSameEffect) {
    ParticleSystem::Settings s = Burst(10, 1.0f);
    // A range of speeds makes the random draws matter; with one fixed speed only the directions
    // could differ between runs.
    s.startSpeedMin = 50;
    s.startSpeedMax = 200;
    ps->SetSettings(s);
    ps->Play();
    RunFor(0.3);
    // A copy, because the same system is cleared and played again below.
    std::vector<ParticleSystem::Particle> first = ps->particles();
    ps->Clear();
    // Stop together with Clear puts the system back at its start, so the next Play draws from the
    // seed again.
    ps->Stop();
    ps->Play();
    RunFor(0.3);
    ASSERT_EQ(ps->particles().size(), first.size());
    // Guards against an empty success: two runs with every particle in one spot would match as
    // well.
    bool spread = false;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_NEAR(ps->particles()[i].position.x, first[i].position.x, 1e-3f);
        EXPECT_NEAR(ps->particles()[i].position.y, first[i].position.y, 1e-3f);
        if (Engine::Vector2::Distance(first[i].position, first[0].position) > 1) spread = true;
    }
    EXPECT_TRUE(spread) << "the particles do not all go the same way";
}

TEST_F(ParticleSystemTest, ChildrenArePlayedStoppedAndKeepTheParentAlive) {
    GameObject* childGo = GameObject::Create("sparks", go);
    // Placed under the child, not the parent, so the test also covers Play reaching more than one
    // level down.
    GameObject* grandGo = GameObject::Create("dust", childGo);
    ParticleSystem* child = childGo->AddComponent<ParticleSystem>();
    ParticleSystem* grand = grandGo->AddComponent<ParticleSystem>();
    ps->SetSettings(Burst(2, 0.2f));
    child->SetSettings(Burst(3, 1.0f));
    grand->SetSettings(Burst(4, 0.5f));

    ps->Play(false);
    EXPECT_EQ(child->particleCount(), 0) << "without children only the system itself plays";
    ps->Clear();
    // After Play(false) the parent is still within its 0.1 s cycle, and a Play while emitting adds
    // no burst. Without Stop the count below would be 0 instead of 2.
    ps->Stop();

    ps->Play();
    EXPECT_EQ(ps->particleCount(), 2);
    EXPECT_EQ(child->particleCount(), 3);
    EXPECT_EQ(grand->particleCount(), 4);
    // Past the lifetimes of the parent (0.2 s) and the grandchild (0.5 s) but not of the child
    // (1.0 s), so the child alone keeps the parent alive. The next 0.5 s ends that too.
    RunFor(0.6);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive(false));
    EXPECT_TRUE(ps->IsAlive()) << "a child's particles still live";
    RunFor(0.5);
    EXPECT_FALSE(ps->IsAlive());

    // Stop with children: a looping child stops emitting too.
    ParticleSystem::Settings loop = Burst(0, 0.1f);
    loop.looping = true;
    loop.emissionRate = 30;
    child->SetSettings(loop);
    ps->Play();
    RunFor(0.5);
    EXPECT_TRUE(child->isEmitting());
    ps->Stop();
    EXPECT_FALSE(child->isEmitting());
    // Longer than the 0.1 s the child's last particles live. The grandchild's burst, 0.5 s long,
    // has run out by then as well.
    RunFor(0.2);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, AHiddenSystemDoesNotPlayAndHidingOneEndsIt) {
    // With a lifetime of 10 s, particles that vanish during this test were removed by hiding and
    // did not die of age.
    ps->SetSettings(Burst(5, 10.0f));
    go->SetActive(false);
    ps->Play();
    EXPECT_FALSE(ps->IsAlive()) << "nothing would ever move its particles";
    go->SetActive(true);
    ps->Play();
    RunFor(0.2);
    // Exactly five: the Play made while hidden left no burst waiting for the object to be shown.
    EXPECT_EQ(ps->particleCount(), 5);
    go->SetActive(false);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, SettingsThatCannotWorkAreBroughtIntoRangeAndLogged) {
    Engine::LogCapture log(Engine::LogLevel::Warning);
    ParticleSystem::Settings s;
    s.startLifetime = -1;
    // A NaN fails every ordered comparison, so a plain "less than zero" test would let it through;
    // the size must still come out as 0.
    s.startSize = std::nanf("");
    s.maxParticles = -5;
    s.burstCount = -3;
    s.duration = 0;
    s.startSpeedMin = 10;
    s.startSpeedMax = 5;
    ps->SetSettings(s);
    EXPECT_TRUE(log.Contains("effect"));
    EXPECT_TRUE(log.Contains("startLifetime"));
    EXPECT_EQ(ps->settings().startLifetime, 0.0f);
    EXPECT_EQ(ps->settings().startSize, 0.0f);
    EXPECT_EQ(ps->settings().maxParticles, 0);
    EXPECT_EQ(ps->settings().burstCount, 0);
    EXPECT_GT(ps->settings().duration, 0.0f);
    // Checks just the order of the two limits, leaving open which one gives way when they are
    // given as 10 and 5.
    EXPECT_LE(ps->settings().startSpeedMin, ps->settings().startSpeedMax);
    ps->Play();
    RunFor(2.0);
    // With the cap at 0 no particle can appear, and playing such settings for two seconds must
    // work all the same.
    EXPECT_EQ(ps->particleCount(), 0);

    // Drops the warnings collected so far, so the count below belongs to the default settings
    // alone.
    log.Clear();
    ps->SetSettings(ParticleSystem::Settings{});
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u) << "the defaults are fine";
}

// Draws a burst of plain red squares on black and checks that each particle shows where
// it is, the emitter's centre is left empty, and drawing changed nothing. The picture
// with a sprite burst beside it is written next to the test binary for a look.
TEST_F(ParticleSystemTest, ABurstIsDrawnWhereItsParticlesAre) {
    Engine::Backend::HeadlessDisplay display(1080, 1920, std::string(VELQUA_BINARY_DIR) + "/packaged");
    ASSERT_TRUE(display.ok());
    display.Install();
    go->transform().SetLocalPosition(-200, 300);
    ParticleSystem::Settings s = Burst(12, 2.0f);
    // One speed puts all particles on a ring: after 0.5 s they are 150 from the emitter. With
    // squares 40 wide, both the centre and a point 300 away stay black.
    s.startSpeedMin = s.startSpeedMax = 300;
    s.startSize = 40;
    s.startColor = Engine::Color(1, 0, 0);
    // Fading would darken the squares by the time they are sampled, and the red check needs more
    // than 0.9.
    s.fadeOutOverLife = false;
    ps->SetSettings(s);

    GameObject* sparkGo = GameObject::Create("sparkles");
    // About 720 from the red emitter. The red ring reaches 150 and the sparkles at most 150 plus a
    // fall of 75, so neither burst covers the other's samples.
    sparkGo->transform().SetLocalPosition(200, -300);
    auto* sparkles = sparkGo->AddComponent<ParticleSystem>();
    ParticleSystem::Settings ss = Burst(10, 1.0f);
    ss.startSpeedMin = 150;
    ss.startSpeedMax = 300;
    ss.startSize = 80;
    ss.gravity = 300;
    ss.sprite = Engine::Sprite("effects/sparkle.svg", {64, 64});
    sparkles->SetSettings(ss);

    ps->Play();
    sparkles->Play();
    RunFor(0.5);
    ASSERT_TRUE(display.SavePNG(std::string(VELQUA_BINARY_DIR) + "/tests/anim_particles.png"));

    // No camera: the design's centre (540, 960) is the world origin, y up.
    auto toDesign = [&](Engine::Vector2 local) {
        // Particle positions are relative to their emitter. The red one at (-200, 300) lands on
        // the design point (340, 660).
        Engine::Vector2 w = go->transform().TransformPoint(local);
        return Engine::Vector2{540 + w.x, 960 - w.y};
    };
    // Copied, since it is compared with the live particles after another draw at the end.
    std::vector<ParticleSystem::Particle> before = ps->particles();
    ASSERT_EQ(before.size(), 12u);
    for (const ParticleSystem::Particle& p : before) {
        Engine::Vector2 at = toDesign(p.position);
        Engine::Color c = display.DesignPixelAt(at.x, at.y);
        EXPECT_GT(c.r, 0.9f) << "particle at " << at.x << "," << at.y;
        EXPECT_LT(c.g, 0.1f);
    }
    Engine::Vector2 centre = toDesign({0, 0});
    EXPECT_LT(display.DesignPixelAt(centre.x, centre.y).r, 0.1f) << "the burst has left its origin";
    Engine::Vector2 far = toDesign({0, 300});
    EXPECT_LT(display.DesignPixelAt(far.x, far.y).r, 0.1f) << "no particle beyond the burst's reach";

    // The sprite burst is drawn too, and its picture was found (a missing one shows magenta).
    int lit = 0, magenta = 0;
    // A sparkle counts as lit when its centre pixel is brighter than black by a modest amount.
    // More than half of the ten must pass, while not one may show magenta.
    for (const ParticleSystem::Particle& p : sparkles->particles()) {
        Engine::Vector2 w = sparkGo->transform().TransformPoint(p.position);
        Engine::Color c = display.DesignPixelAt(540 + w.x, 960 - w.y);
        if (c.r + c.g + c.b > 0.3f) ++lit;
        if (c.r > 0.95f && c.g < 0.05f && c.b > 0.95f) ++magenta;
    }
    EXPECT_GT(lit, 5);
    EXPECT_EQ(magenta, 0);

    // Draws once more without letting time pass, so a change in position or age could come only
    // from the drawing. That is why the comparisons below are exact.
    display.Invalidate();
    display.Render();
    ASSERT_EQ(ps->particles().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(ps->particles()[i].position, before[i].position) << "drawing moves nothing";
        EXPECT_EQ(ps->particles()[i].age, before[i].age);
    }
}

}  // namespace
}  // namespace Velqua
