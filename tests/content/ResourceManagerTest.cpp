// Templates by name: built-in ones first, the resource loader otherwise, duplicates
// reported with the first template kept, and typed lookups.
#include <gtest/gtest.h>

#include "game/content/AssetBundleManager.h"
#include "game/content/ResourceManager.h"
#include "tests/content/ContentFixture.h"

using namespace Velqua;

namespace {

// Two unrelated component types, so that a typed lookup can be tried with the wrong one.
class PopupThing : public Engine::Component {};
class FruitThing : public Engine::Component {};

// Makes a template whose function runs only on Instantiate. It counts its runs in built and can
// add a child named marker, which tells apart two templates of the same name and type. The counter
// is held by pointer, so it must outlive the last use of the template.
template <class T>
ResourceTemplate Make(const std::string& name, int* built = nullptr, std::string marker = "") {
    return ResourceTemplate::Of<T>(name, [built, marker, name](Engine::GameObject* parent) {
        if (built) ++*built;
        auto* go = Engine::GameObject::Create(name, parent);
        if (!marker.empty()) Engine::GameObject::Create(marker, go);
        return go->AddComponent<T>();
    });
}

// Built-in templates sit in a static registry that outlives a test, so it is emptied on both sides
// of each one. Clearing it afterwards also drops build functions that still point at a finished
// test's counter.
class Resources : public Test::ContentFixture {
protected:
    // The manager is tried on templates of the tests' own, not the game's.
    void SetUp() override {
        ContentFixture::SetUp();
        ResourceManager::ClearBuiltIns();
    }
    void TearDown() override {
        ResourceManager::ClearBuiltIns();
        ContentFixture::TearDown();
    }
};

}  // namespace

TEST_F(Resources, BuiltInTemplateIsServedAndEachCopyIsFresh) {
    int built = 0;
    ResourceManager::RegisterBuiltIn(Make<PopupThing>("PopupThing", &built));
    ResourceManager::RegisterBuiltIn(Make<FruitThing>("CoinFruit"));
    auto* manager = ResourceManager::Instance();
    auto t = manager->Get("PopupThing");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(built, 0) << "a lookup builds nothing";
    Engine::GameObject* one = t->Instantiate();
    Engine::GameObject* two = t->Instantiate();
    EXPECT_NE(one, two);
    EXPECT_EQ(one->name(), "PopupThing");
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(manager->Contains("CoinFruit"));
    // A typed lookup gives the template only if it was made for that type. The wrong type below
    // yields null and logs no error, as the last check shows.
    ASSERT_NE(manager->Get<FruitThing>("CoinFruit"), nullptr);
    EXPECT_NE(manager->Get<FruitThing>("CoinFruit")->Instantiate<FruitThing>(), nullptr);
    EXPECT_EQ(manager->Get<PopupThing>("CoinFruit"), nullptr) << "another type";
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Resources, UnknownNameFallsBackToTheLoaderLogsOnceAndIsNotContained) {
    bool ready = false;
    // The fallback goes through the manager's resource loader, so the manager has to be
    // initialized first.
    AssetBundleManager::Instance()->Initialize([&] { ready = true; });
    ASSERT_TRUE(RunUntil([&] { return ready; }));
    ASSERT_NE(AssetBundleManager::Instance()->resourceAssets(), nullptr);
    log->Clear();
    auto* manager = ResourceManager::Instance();
    EXPECT_EQ(manager->Get("PopupNowhere"), nullptr);
    // Counted before Contains is called, so the single error belongs to Get alone.
    EXPECT_EQ(log->Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(
        log->Contains("Cannot find AssetBundleName in _dicAssetBundleName [ AssetName = PopupNowhere"));
    EXPECT_FALSE(manager->Contains("PopupNowhere"));
}

TEST_F(Resources, DuplicateNameIsReportedAndTheFirstTemplateKeepsIt) {
    auto* manager = ResourceManager::Instance();
    // Both PopupThing entries have the same name and type; only the child tells which was kept.
    // The duplicate does not stop the list, so CoinFruit after it is still registered.
    manager->SetResourceList({Make<PopupThing>("PopupThing", nullptr, "first"),
                              Make<PopupThing>("PopupThing", nullptr, "second"),
                              Make<FruitThing>("CoinFruit")});
    EXPECT_EQ(log->Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log->Contains("PopupThing"));
    Engine::GameObject* go = manager->Get("PopupThing")->Instantiate();
    // The exact count also guards the access to child 0 below.
    ASSERT_EQ(go->childCount(), 1u);
    EXPECT_EQ(go->GetChild(0)->name(), "first");
    EXPECT_TRUE(manager->Contains("CoinFruit"));
}
