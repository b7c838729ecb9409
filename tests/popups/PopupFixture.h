// A clean engine with the popup framework's test popups registered as templates, the
// sounds the popups play recorded, and helpers to let animations run out.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "game/content/ResourceManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/AnimatorPopup.h"
#include "game/ui/CoverManager.h"
#include "game/ui/PopupAnimations.h"
#include "game/ui/PopupManager.h"
#include "tests/support/UiFixture.h"

namespace Velqua::Test {

// The popups are created by the registered builders and have no link to the fixture, so they
// report through these globals, which SetUp clears for each test.
inline std::vector<std::string> g_popupEvents;
// Counts builder calls, not shows, so a test can tell a reused popup from a newly built one.
inline int g_popupBuilds = 0;

class TestPopupA : public AnimatorPopup {
public:
    int awakeCount = 0;
    void VelqAwake() override { ++awakeCount; }
    void Show() override {
        // Logged before the base class acts, so the entry marks the start of the show, ahead of
        // its animation.
        g_popupEvents.push_back(registryName() + " show");
        AnimatorPopup::Show();
    }
};
// Adds no behaviour, but as a type of its own it gets its own registry name and its own object.
class TestPopupB : public TestPopupA {};
// Closes at the next frame, without an animator.
class TestPopupPlain : public AnimatorPopup {};
// Ignores the back key, as the harvest result does.
class TestPopupNoBack : public TestPopupA {
public:
    void AndroidBackButton() override {}
};
// Has no template below, so that asking for it takes the failure path.
class NotRegisteredPopup : public AnimatorPopup {};

// Builds the popup hidden, with odd offsets (30, 40) and half scale, so a test can see the manager
// reset them to 0 and 1. With animated false no animator is attached, and showing or hiding then
// ends a frame later.
template <class P>
Engine::GameObject* BuildTestPopup(Engine::GameObject* parent, const char* name, bool animated) {
    ++g_popupBuilds;
    Engine::GameObject* root = Engine::GameObject::CreateRect(name, parent, {500, 700});
    root->transform().SetAnchoredPosition({30, 40});
    root->transform().SetLocalScale(0.5f);
    root->SetActive(false);
    Engine::GameObject* dimObj = Engine::GameObject::CreateRect("dim", root, {1080, 1920});
    auto* dim = dimObj->AddComponent<Engine::Image>();
    Engine::GameObject* window = Engine::GameObject::CreateRect("window", root, {400, 400});
    auto* p = root->AddComponent<P>();
    if (animated) p->animatorRoot = PopupAnimations::Add(root, {window}, dim, 0.5f);
    return root;
}

inline void RegisterTestPopups() {
    // The template name has to match the class name exactly, because the manager looks a popup up
    // by its type's name.
    ResourceManager::RegisterBuiltInOnce(ResourceTemplate("TestPopupA", [](Engine::GameObject* parent) {
        return BuildTestPopup<TestPopupA>(parent, "TestPopupA", true);
    }));
    ResourceManager::RegisterBuiltInOnce(ResourceTemplate("TestPopupB", [](Engine::GameObject* parent) {
        return BuildTestPopup<TestPopupB>(parent, "TestPopupB", true);
    }));
    ResourceManager::RegisterBuiltInOnce(ResourceTemplate("TestPopupPlain", [](Engine::GameObject* parent) {
        return BuildTestPopup<TestPopupPlain>(parent, "TestPopupPlain", false);
    }));
    ResourceManager::RegisterBuiltInOnce(ResourceTemplate("TestPopupNoBack", [](Engine::GameObject* parent) {
        return BuildTestPopup<TestPopupNoBack>(parent, "TestPopupNoBack", true);
    }));
}

class PopupFixture : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Runs after the base set-up and before each test; the counters are reset afterwards so
        // that they start from zero.
        RegisterTestPopups();
        g_popupEvents.clear();
        g_popupBuilds = 0;
        sounds.clear();
        // The observer captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed; otherwise the next sound would write into a dead object.
        SoundManager::soundObserver = [this](const std::string& s) { sounds.push_back(s); };
    }
    void TearDown() override {
        SoundManager::soundObserver = nullptr;
        UiFixture::TearDown();
    }
    static PopupManager& Popups() { return *PopupManager::Instance(); }
    // Exists is asked first, so Instance is reached just when a cover is already there and a mere
    // query does not bring one into being.
    static bool CoverUp() { return CoverManager::Exists() && CoverManager::Instance()->IsShowInHierarchy(); }
    // Longer than any popup animation.
    void Settle() { RunFor(0.5); }

    std::vector<std::string> sounds;
};

}  // namespace Velqua::Test
