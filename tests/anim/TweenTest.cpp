// Tweens: easing values, positions along a Catmull-Rom path, and tweens run by frames
// (end values, one completion, kill, destroyed or hidden targets, keeping frames coming).
#include <gtest/gtest.h>

#include "engine/anim/CatmullRomPath.h"
#include "engine/anim/Tween.h"
#include "tests/support/EngineFixture.h"

namespace Velqua {
namespace {

using Engine::CatmullRomPath;
using Engine::Ease;
using Engine::GameObject;
using Engine::Tween;
using Engine::Vector3;

// Sets expected values against what the engine gives, first for the bare curves, then for points
// on a path, then for objects that tweens move. The first two groups need no running world. The
// TweenTest group starts tweens on fresh objects, lets the fixture's frames run for a while and
// reads the transforms back. Time passes frame by frame, so checks made in mid-flight have looser
// tolerances, while end values are held tight. The tween count is static, so the fixture clears
// what a test leaves behind.
TEST(EaseTest, ValuesOfEachCurve) {
    struct Case {
        Ease ease;
        float t, want;
    };
    // OutQuad is 1 - (1 - t)^2, so 0.25 gives 1 - 0.5625 = 0.4375, and Default at 0.5 gives 0.75
    // by the same rule. OutQuart uses the fourth power: 1 - 0.75^4 = 0.68359375. The bounce is
    // pieced together from four parabolas that change over at 1/2.75, 2/2.75 and 2.5/2.75, and its
    // four rows hit one piece each.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},           {Ease::Default, 0.5f, 0.75f},
        {Ease::OutQuad, 0.25f, 0.4375f},      {Ease::OutQuart, 0.25f, 0.68359375f},
        {Ease::OutQuart, 0.5f, 0.9375f},      {Ease::OutBounce, 0.25f, 0.47265625f},
        {Ease::OutBounce, 0.5f, 0.765625f},   {Ease::OutBounce, 0.75f, 0.97265625f},
        {Ease::OutBounce, 0.95f, 0.9845313f}, {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InOutSine, 0.5f, 0.5f},        {Ease::InOutSine, 0.75f, 0.8535534f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Engine::Evaluate(c.ease, c.t), c.want, 1e-5) << "ease " << int(c.ease) << " at " << c.t;
    for (Ease e :
         {Ease::Default, Ease::Linear, Ease::OutQuad, Ease::OutQuart, Ease::OutBounce, Ease::InOutSine}) {
        EXPECT_NEAR(Engine::Evaluate(e, 0), 0, 1e-6) << int(e);
        EXPECT_NEAR(Engine::Evaluate(e, 1), 1, 1e-6) << int(e);
        EXPECT_NEAR(Engine::Evaluate(e, -2), 0, 1e-6) << "clamped";
        EXPECT_NEAR(Engine::Evaluate(e, 7), 1, 1e-6) << "clamped";
    }
}

void ExpectNear(Vector3 got, Vector3 want, float tolerance, const char* what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

TEST(CatmullRomPathTest, PositionsByDistance) {
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        // A share of the whole length, 0 to 1, although PointAtDistance sounds like it takes a
        // distance.
        float fraction;
        Vector3 want;
        float tolerance;
    };
    std::vector<Vector3> straight{{0, 0}, {100, 0}, {200, 0}};
    // The total is 200, so half the length is x = 100; half way by point count would be the middle
    // point at x = 30.
    std::vector<Vector3> uneven{{0, 0}, {30, 0}, {200, 0}};
    std::vector<Vector3> bend{{0, 0}, {100, 100}, {200, 0}};
    const Case cases[] = {
        {"start", bend, 0, {0, 0}, 1e-4f},
        {"end", bend, 1, {200, 0}, 1e-4f},
        {"straight, a quarter", straight, 0.25f, {50, 0}, 1e-3f},
        {"straight, three quarters", straight, 0.75f, {150, 0}, 1e-3f},
        // Even speed: the share of the length, not of the points.
        {"uneven spacing, half way", uneven, 0.5f, {100, 0}, 1.5f},
        {"symmetric bend, half way is the middle point", bend, 0.5f, {100, 100}, 0.5f},
        {"beyond the end", bend, 3, {200, 0}, 1e-4f},
    };
    for (const Case& c : cases)
        ExpectNear(CatmullRomPath(c.points).PointAtDistance(c.fraction), c.want, c.tolerance, c.name);
}

TEST(CatmullRomPathTest, PassesThroughEveryPointAndBulgesOutward) {
    CatmullRomPath path({{0, 0}, {100, 100}, {200, 0}});
    ExpectNear(path.PointOnSegment(0, 1), {100, 100}, 1e-4f, "the middle point");
    ExpectNear(path.PointOnSegment(1, 0), {100, 100}, 1e-4f, "the middle point");
    // A curve, not two straight lines: a quarter of the way it is above the chord.
    EXPECT_GT(path.PointOnSegment(0, 0.5f).y, 50.0f);
    // Each chord is sqrt(100^2 + 100^2) = 141.42 long, so the curve must measure between 282.84
    // and 1.2 times that, about 339.4.
    EXPECT_GT(path.length(), 2 * 141.42f) << "longer than the chords";
    EXPECT_LT(path.length(), 2 * 141.42f * 1.2f);
}

// A tolerance of 0 asks for the exact point. It also catches a division by the zero length, since
// NaN is near nothing and fails the check.
TEST(CatmullRomPathTest, DegeneratePaths) {
    ExpectNear(CatmullRomPath({{5, 6}}).PointAtDistance(0.5f), {5, 6}, 0, "one point");
    ExpectNear(CatmullRomPath({{5, 6}, {5, 6}}).PointAtDistance(0.5f), {5, 6}, 0, "no length");
    ExpectNear(CatmullRomPath({}).PointAtDistance(0.5f), {0, 0}, 0, "no points");
}

class TweenTest : public Test::EngineFixture {
protected:
    void TearDown() override {
        EngineFixture::TearDown();
        // Left-over tweens would stay in the shared count and could upset a later test that
        // expects playingCount() to be 0.
        RunFrames(1);  // tweens of the torn-down world end at the next frame
    }
};

TEST_F(TweenTest, MovesWithTheEasingAndCompletesOnce) {
    GameObject* go = GameObject::Create("Thing");
    int done = 0;
    Tween::Move(go, {100, 200, 0}, 1.0f, Ease::Linear).OnComplete([&] { ++done; });
    RunFor(0.5);
    ExpectNear(go->transform().position(), {50, 100}, 0.5f, "half way");
    EXPECT_TRUE(Engine::World::WantsNextFrame()) << "a running tween keeps frames coming";
    // 1.1 s in all, past the 1 s duration: the position must stop on the target and not run on to
    // (110, 220).
    RunFor(0.6);
    ExpectNear(go->transform().position(), {100, 200}, 1e-4f, "at the end");
    EXPECT_EQ(done, 1);
    RunFor(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tween::playingCount(), 0u);
    EXPECT_FALSE(Engine::World::WantsNextFrame());
}

TEST_F(TweenTest, ScaleLocalMoveAndSizeReachTheirEnds) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* c = GameObject::CreateRect("C", nullptr, {100, 100});
    Tween::Scale(a, {2, 2, 2}, 0.5f, Ease::OutBounce);
    Tween::LocalMove(b, {0, -30, 0}, 0.5f, Ease::OutQuart);
    Tween::Size(c, {100, 20}, 0.8f, Ease::OutBounce);
    RunFor(0.25);
    // The scale starts at 1 and gains 1, so at half of its 0.5 s it should be 1 + 0.765625.
    EXPECT_NEAR(a->transform().localScale().x, 1 + Engine::Evaluate(Ease::OutBounce, 0.5f), 0.05f);
    RunFor(1);
    ExpectNear(a->transform().localScale(), {2, 2, 2}, 1e-5f, "scale");
    ExpectNear(b->transform().localPosition(), {0, -30}, 1e-4f, "local move");
    EXPECT_NEAR(c->transform().size().y, 20, 1e-4f);
}

TEST_F(TweenTest, KillStopsWhereItIsAndKillCompleteJumpsToTheEnd) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    int doneA = 0, doneB = 0;
    auto ta = Tween::Move(a, {100, 0}, 1.0f, Ease::Linear).OnComplete([&] { ++doneA; });
    auto tb = Tween::Move(b, {100, 0}, 1.0f, Ease::Linear).OnComplete([&] { ++doneB; });
    RunFor(0.5);
    ta.Kill();
    // Kill(true) brings the end value and the completion; plain Kill leaves its object at about x
    // = 50 and drops the completion.
    tb.Kill(true);
    float stoppedAt = a->transform().position().x;
    RunFor(1);
    EXPECT_FLOAT_EQ(a->transform().position().x, stoppedAt);
    EXPECT_EQ(doneA, 0);
    EXPECT_FALSE(ta.isPlaying());
    EXPECT_FLOAT_EQ(b->transform().position().x, 100);
    EXPECT_EQ(doneB, 1);
    tb.Kill(true);
    EXPECT_EQ(doneB, 1) << "a finished tween completes only once";
}

TEST_F(TweenTest, GoesOnWhileHiddenAndEndsQuietlyWhenItsObjectIsDestroyed) {
    GameObject* hidden = GameObject::Create("Hidden");
    GameObject* doomed = GameObject::Create("Doomed");
    int done = 0;
    Tween::Move(hidden, {10, 0}, 0.3f).OnComplete([&] { ++done; });
    auto t = Tween::Move(doomed, {10, 0}, 0.3f).OnComplete([&] { ++done; });
    hidden->SetActive(false);
    RunFrames(2);
    GameObject::Destroy(doomed);
    RunFor(0.5);
    // Both callbacks add to this one counter, so 1 means that the hidden object's completion ran
    // and the destroyed object's did not.
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(hidden->transform().position().x, 10);
    EXPECT_FALSE(t.isPlaying());
    EXPECT_EQ(Tween::Kill(hidden), 0);
}

TEST_F(TweenTest, APathTweenFollowsTheCurveFromItsFirstPoint) {
    GameObject* go = GameObject::Create("Coin");
    std::vector<Vector3> points{{0, 0}, {100, 100}, {200, 0}};
    CatmullRomPath path(points);
    Tween::Path(go, points, 1.5f, Ease::InOutSine);
    ExpectNear(go->transform().position(), {0, 0}, 1e-4f, "starts at the first point");
    // The engine clock is taken as the tween's age, so the tween has to start at time 0: frames
    // run before Tween::Path would put the two out of step.
    auto expected = [&] {
        return path.PointAtDistance(Engine::Evaluate(Ease::InOutSine, float(Engine::Time::time() / 1.5)));
    };
    RunFor(0.75);
    // Sine in-out is half way at half time; half the length is the middle point here.
    ExpectNear(go->transform().position(), {100, 100}, 1.5f, "half way");
    ExpectNear(go->transform().position(), expected(), 0.05f, "half way");
    RunFor(0.375);
    ExpectNear(go->transform().position(), expected(), 0.05f, "three quarters of the time");
    RunFor(0.5);
    ExpectNear(go->transform().position(), {200, 0}, 1e-4f, "at the end");
}

TEST_F(TweenTest, ACompletionMayStartTheNextTween) {
    GameObject* go = GameObject::Create("Thing");
    bool second = false;
    // The second leg starts from inside the first one's completion, so tweens must accept a
    // newcomer while one is ending. The lambdas hold go and second by reference, and both live
    // until the test returns.
    Tween::Move(go, {10, 0}, 0.2f).OnComplete([&] {
        Tween::Move(go, {10, 10}, 0.2f).OnComplete([&] { second = true; });
    });
    RunFor(0.6);
    EXPECT_TRUE(second);
    ExpectNear(go->transform().position(), {10, 10}, 1e-4f, "both legs");
}

}  // namespace
}  // namespace Velqua
