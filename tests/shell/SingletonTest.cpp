/*
 * Checks when singletons are created, set up and torn down, both those living as scene components
 * and the plain kind. The scene classes write their setup and teardown calls to one shared list,
 * and the tests compare that list to prove order and number of calls. The fixture empties it
 * before each test. Smaller tests cover showing and hiding, and the difference between an object's
 * own active flag and its state in the hierarchy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/DisplayBehaviour.h"
#include "game/shell/SceneBase.h"
#include "game/shell/SceneSingleton.h"
#include "game/shell/Singleton.h"
#include "tests/support/EngineFixture.h"

using namespace Velqua;
using Velqua::Test::EngineFixture;

namespace {

std::vector<std::string> g_events;

class Manager : public SceneSingleton<Manager> {
public:
    int value = 0;
    void VelqAwake() override { g_events.push_back("awake"); }
    void Term() override { g_events.push_back("term"); }
};

// Reads another singleton while it is being set up, as managers do.
class Dependent : public SceneSingleton<Dependent> {
public:
    void VelqAwake() override {
        // Logged before Manager is touched, so the list shows the inner setup running inside this
        // one.
        g_events.push_back("dependent awake");
        Manager::Instance()->value = 7;
    }
};

class Controller : public SceneBase<Controller> {};

struct Plain : Singleton<Plain> {
    int counter = 0;
};

class SingletonBases : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_events.clear();
    }
};

}  // namespace

TEST_F(SingletonBases, FirstReadCreatesOneComponentAndAwakesItOnce) {
    Manager* a = Manager::Instance();
    Manager* b = Manager::Instance();
    EXPECT_EQ(a, b);
    EXPECT_EQ(g_events, (std::vector<std::string>{"awake"}));
    EXPECT_EQ(a->gameObject()->name(), "Manager");
}

TEST_F(SingletonBases, DestroyingTheObjectRunsTermOnceAndTheNextReadMakesAFreshOne) {
    Manager* a = Manager::Instance();
    a->value = 3;
    Engine::GameObject::Destroy(a->gameObject());
    // Term has already run when Destroy returns; no frame is stepped in between.
    EXPECT_EQ(g_events, (std::vector<std::string>{"awake", "term"}));
    Manager* b = Manager::Instance();
    // The 3 written to the old component is gone, so this one is new. The third event is its
    // awake.
    EXPECT_EQ(b->value, 0);
    EXPECT_EQ(g_events.size(), 3u);
}

TEST_F(SingletonBases, ReleaseTearsDownOnceAndIsHarmlessWhenNothingIsRegistered) {
    // With nothing registered, Release must not create an instance just to tear it down, so the
    // list stays empty.
    Manager::Release();
    EXPECT_TRUE(g_events.empty());
    Manager::Instance();
    Manager::Release();
    Manager::Release();
    EXPECT_EQ(g_events, (std::vector<std::string>{"awake", "term"}));
    EXPECT_FALSE(Manager::Exists());
}

TEST_F(SingletonBases, ASingletonMayCreateAnotherWhileItIsSetUpInsideASceneBuild) {
    Engine::World::RegisterScene("S", [](Engine::Scene&) { Dependent::Instance(); });
    Engine::World::LoadScene("S", Engine::LoadSceneMode::Single);
    EXPECT_EQ(g_events, (std::vector<std::string>{"dependent awake", "awake"}));
    // The 7 was written by Dependent during the scene build, so this read reaches the same Manager
    // and not a second one.
    EXPECT_EQ(Manager::Instance()->value, 7);
}

TEST_F(SingletonBases, UnloadingTheSceneReleasesItsSingletons) {
    Engine::World::RegisterScene("S", [](Engine::Scene&) { Manager::Instance(); });
    Engine::World::LoadScene("S", Engine::LoadSceneMode::Single);
    Engine::World::RegisterScene("T", [](Engine::Scene&) {});
    // Loading in Single mode unloads S, which ends the Manager created in it.
    Engine::World::LoadScene("T", Engine::LoadSceneMode::Single);
    EXPECT_EQ(g_events, (std::vector<std::string>{"awake", "term"}));
    // Exists is asked because Instance would create a new Manager and hide the result.
    EXPECT_FALSE(Manager::Exists());
}

TEST_F(SingletonBases, SceneBaseShowAndHideOnlyChangeWhatNeedsChanging) {
    Controller* c = Controller::Instance();
    c->Show();
    EXPECT_TRUE(c->gameObject()->activeSelf());
    c->Hide();
    c->Hide();
    EXPECT_FALSE(c->gameObject()->activeSelf());
}

TEST_F(SingletonBases, DisplayBehaviourTellsOwnFlagFromHierarchy) {
    auto* parent = Engine::GameObject::Create("parent");
    auto* view = Engine::GameObject::Create("view", parent)->AddComponent<DisplayBehaviour>();
    parent->SetActive(false);
    // Switching off the parent leaves the child's own flag on; only the hierarchy state changes.
    EXPECT_TRUE(view->IsShowSelf());
    EXPECT_FALSE(view->IsShowInHierachy());
}

TEST_F(SingletonBases, PlainSingletonNewInstanceReplacesButLeavesTheOldOneUsable) {
    // The reference is kept across NewInstance on purpose: the old object must stay alive and keep
    // its 5 while Instance moves on to another.
    Plain& old = Plain::Instance();
    old.counter = 5;
    Plain::NewInstance();
    EXPECT_EQ(Plain::Instance().counter, 0);
    EXPECT_NE(&Plain::Instance(), &old);
    EXPECT_EQ(old.counter, 5);
}
