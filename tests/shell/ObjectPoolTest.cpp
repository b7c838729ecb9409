// The two object pools: reuse order, releases of items never handed out or released
// twice, release-all, removal, and scene objects destroyed while pooled.
#include <gtest/gtest.h>

#include <string>

#include "game/shell/ObjectPool.h"
#include "game/shell/SceneObjectPool.h"
#include "tests/support/EngineFixture.h"

using namespace Velqua;

namespace {

struct Plain {
    int value = 0;
};
class Pooled : public Engine::Component {};

// The pools are reached through static calls, so whatever one test leaves in them would be seen by
// the next. Clearing at both ends starts each test with empty lists, and TearDown does it before
// the engine fixture goes down.
class Pools : public Test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ObjectPool<Plain>::Clear();
        SceneObjectPool<Pooled>::Clear();
    }
    void TearDown() override {
        ObjectPool<Plain>::Clear();
        SceneObjectPool<Pooled>::Clear();
        EngineFixture::TearDown();
    }
};

}  // namespace

TEST_F(Pools, ReleasedItemIsHandedOutAgainAndKeepsItsState) {
    using P = ObjectPool<Plain>;
    auto a = P::Get();
    EXPECT_EQ(P::use().size(), 1u);
    EXPECT_TRUE(P::available().empty());
    a->value = 7;
    P::Release(a);
    P::Release(a);  // twice: no further effect
    EXPECT_EQ(P::available().size(), 1u);
    EXPECT_TRUE(P::use().empty());
    auto b = P::Get();
    EXPECT_EQ(b, a);
    EXPECT_EQ(b->value, 7) << "items are not reset";
    // b still holds the only item, so the available list is empty at this point.
    EXPECT_NE(P::Get(), a) << "an empty pool makes a new one";
}

TEST_F(Pools, ReleaseOfAStrangerAddsItAndReleaseAllEmptiesTheUseList) {
    using P = ObjectPool<Plain>;
    auto stranger = std::make_shared<Plain>();
    P::Release(stranger);
    EXPECT_EQ(P::available(), std::vector<P::Item>{stranger});
    // The available list holds just the stranger, so x takes it, while y and z have to be made
    // new.
    auto x = P::Get();  // the stranger
    auto y = P::Get();
    auto z = P::Get();
    EXPECT_EQ(x, stranger);
    P::ReleaseAll();
    EXPECT_TRUE(P::use().empty());
    EXPECT_EQ(P::available(), (std::vector<P::Item>{x, y, z}));
    P::Remove(y);
    EXPECT_EQ(P::available(), (std::vector<P::Item>{x, z}));
    // Remove works on either list: y was taken out of the available one, w is taken out of the use
    // list.
    auto w = P::Get();
    P::Remove(w);
    EXPECT_TRUE(P::use().empty());
}

TEST_F(Pools, SceneObjectsDestroyedWhilePooledAreSkipped) {
    using P = SceneObjectPool<Pooled>;
    int built = 0;
    auto fromTemplate = [&]() -> Pooled* {
        ++built;
        return Engine::GameObject::Create("Fruit")->AddComponent<Pooled>();
    };
    Pooled* a = P::Get(fromTemplate);
    Pooled* b = P::Get(fromTemplate);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(a->gameObject()->name(), "Fruit");
    P::Release(a);
    P::Release(b);
    // The pool still lists a after this, so Get has to pass over the dead entry and reach b
    // without calling the builder.
    Engine::GameObject::DestroyImmediate(a->gameObject());
    EXPECT_EQ(P::Get(fromTemplate), b) << "the destroyed one is skipped";
    EXPECT_EQ(built, 2);
    Pooled* bare = P::Get();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->gameObject()->name(), "Pooled");

    P::Release(bare);
    // b is in use and bare is available, and both are destroyed. Their entries remain, so the next
    // Get finds bare dead, skips it and calls the builder a third time.
    P::DestroyAll();
    Engine::World::Step(1.0 / 60);
    EXPECT_EQ(P::use().size(), 1u) << "the lists stay until Clear";
    EXPECT_EQ(P::Get(fromTemplate)->gameObject()->name(), "Fruit");
    EXPECT_EQ(built, 3) << "every pooled object was destroyed";
}
