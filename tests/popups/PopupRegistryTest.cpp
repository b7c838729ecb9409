/*
 * Tests the popup manager as a registry that builds each popup on first use, keeps it, and orders
 * the open ones for the back key. Show and Hide start animations, with the input cover held until
 * they end; the close callback, the next popup and the deactivation follow after that. So the
 * tests run a few frames to look inside an animation, or settle to look at its result. Many cases
 * concern calls that overlap: showing during a hide, or closing during a show. A final test scans
 * the source folder for forbidden includes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/LayerMask.h"
#include "engine/ui/Canvas.h"
#include "tests/popups/PopupFixture.h"

using namespace Velqua;
using namespace Velqua::Test;
using Engine::GameObject;

namespace {

class PopupRegistry : public PopupFixture {};

}  // namespace

TEST_F(PopupRegistry, FirstShowBuildsThePopupOnceAndLaterCallsReuseIt) {
    TestPopupA* a = Popups().Show<TestPopupA>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(g_popupBuilds, 1);
    EXPECT_EQ(a->registryName(), "TestPopupA");
    EXPECT_EQ(a->gameObject()->name(), "TestPopupA");
    EXPECT_EQ(a->gameObject()->parent(), Popups().gameObject());
    // No frame has run since Show, so the awake call must have happened inside it.
    EXPECT_EQ(a->awakeCount, 1) << "set-up runs inside the first show";
    Settle();
    a->Hide();
    Settle();
    // After a full hide the same object comes back. The builder count and the awake count stay at
    // 1, and Show and Get agree on the pointer.
    EXPECT_EQ(Popups().Show<TestPopupA>(), a);
    EXPECT_EQ(Popups().Get<TestPopupA>(), a);
    EXPECT_EQ(g_popupBuilds, 1);
    EXPECT_EQ(a->awakeCount, 1);
    EXPECT_EQ(Popups().popups().size(), 1u);
}

TEST_F(PopupRegistry, ACopiedPopupCoversTheScreenWhateverTheTemplatesSizeAndScale) {
    // Without a UI canvas the registry is a screen-sized canvas of its own.
    TestPopupA* a = Popups().Get<TestPopupA>();
    ASSERT_NE(a, nullptr);
    Engine::Transform& t = a->transform();
    // The test template sits at (30, 40) with scale 0.5; its copy must have lost all three values.
    EXPECT_EQ(t.anchoredPosition().x, 0.0f);
    EXPECT_EQ(t.anchoredPosition().y, 0.0f);
    EXPECT_EQ(t.localScale().x, 1.0f);
    // The template is centre-anchored: zero offsets leave no width, the height is the design's.
    EXPECT_EQ(t.size().x, 0.0f);
    EXPECT_EQ(t.size().y, 1920.0f);
    EXPECT_EQ(t.localPosition().z, 0.0f);
    EXPECT_FALSE(a->gameObject()->activeSelf()) << "the copy starts as the template does";
}

TEST_F(PopupRegistry, TheRegistryLivesUnderTheUiCanvasOnTheUiLayer) {
    int ui = Engine::LayerMask::NameToLayer("UI");
    // This canvas is made first and lies on layer 0, so a manager that took the first canvas it
    // found would end up under the wrong one.
    GameObject* other = MakeCanvas("OtherCanvas", 0);
    GameObject* canvas = MakeCanvas("Canvas", ui);
    // The manager is first asked for here, after the canvases exist, since it picks its parent
    // when it is created.
    GameObject* registry = Popups().gameObject();
    EXPECT_EQ(registry->parent(), canvas);
    EXPECT_NE(registry->parent(), other);
    EXPECT_EQ(registry->layer(), ui);
    EXPECT_EQ(registry->name(), "PopupManager");
    // Stretched over the canvas, so a popup's zeroed offsets fill the screen.
    TestPopupA* a = Popups().Get<TestPopupA>();
    EXPECT_EQ(a->transform().size().y, 1920.0f);
    EXPECT_EQ(Popups().transform().size().x, 1080.0f);
}

TEST_F(PopupRegistry, TheRegistryNeverGoesUnderTheCoverEvenWhenTheCoverCameFirst) {
    // Showing and hiding creates the cover before the manager exists. The cover is a possible
    // parent then, but one that goes inactive, and a popup below it would vanish with it.
    CoverManager::Instance()->ShowImmediately(CoverManager::E_Type::AD, false);
    CoverManager::Instance()->Hide(CoverManager::E_Type::AD);
    TestPopupA* a = Popups().Show<TestPopupA>();
    EXPECT_FALSE(a->gameObject()->IsChildOf(CoverManager::Instance()->gameObject()));
    RunFrames(1);
    EXPECT_TRUE(a->gameObject()->activeInHierarchy()) << "the cover going away must not take the popup along";
}

TEST_F(PopupRegistry, AMissingTemplateIsLoggedAndNothingIsRegisteredOrShown) {
    // The capture has to be in place before the failing Show, or the message would be missed.
    Engine::LogCapture log(Engine::LogLevel::Error);
    EXPECT_EQ(Popups().Show<NotRegisteredPopup>(), nullptr);
    EXPECT_TRUE(log.Contains("NotRegisteredPopup"));
    EXPECT_TRUE(Popups().popups().empty());
    EXPECT_EQ(Popups().currentPopup(), nullptr);
    // A failed show must not leave the cover up, because no animation would ever end and release
    // it.
    EXPECT_FALSE(CoverUp());
}

TEST_F(PopupRegistry, HideHideImmediatelyAndIsShowNeverCreateAPopup) {
    // These calls are made with an empty registry; they must look the popup up without building
    // it, so the count stays at 0.
    Popups().Hide<TestPopupA>();
    Popups().HideImmediately<TestPopupA>();
    EXPECT_FALSE(Popups().IsShow<TestPopupA>());
    EXPECT_EQ(g_popupBuilds, 0);
    EXPECT_TRUE(Popups().popups().empty());
}

TEST_F(PopupRegistry, CurrentPopupIsTheNewestStillShowingEvenWhileTheTopOneAnimatesOut) {
    TestPopupA* a = Popups().Show<TestPopupA>();
    Settle();
    TestPopupB* b = Popups().Show<TestPopupB>();
    Settle();
    EXPECT_EQ(Popups().currentPopup(), b);
    b->Hide();
    RunFrames(2);
    // B's object is still active at this point, so activity alone cannot decide which popup is
    // current; one that has begun to hide no longer counts.
    ASSERT_TRUE(b->gameObject()->activeInHierarchy()) << "still animating out";
    EXPECT_TRUE(CoverUp());
    EXPECT_EQ(Popups().currentPopup(), a);
    Settle();
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(Popups().currentPopup(), a);
    // Showing A again puts it on top of B's place.
    Popups().Show<TestPopupB>();
    // B was shown last before this line. The repeated Show moves A to the top although its
    // registry entry is older.
    Popups().Show<TestPopupA>();
    EXPECT_EQ(Popups().currentPopup(), a);
}

TEST_F(PopupRegistry, OnHideRunsTheCallbackThenTheNextPopupThenDeactivatesOnce) {
    TestPopupA* a = Popups().Show<TestPopupA>();
    // Get builds B without showing it, so that the chain has a target and B's first show event
    // comes from A closing.
    TestPopupB* b = Popups().Get<TestPopupB>();
    Settle();
    a->SetNextPopup(b);
    int calls = 0;
    a->delegateOnHide = [&] {
        ++calls;
        // The callback notes A's state at the moment it runs: the object is still active, but the
        // popup already counts as not showing.
        g_popupEvents.push_back(std::string("delegate, A active ") +
                                (a->gameObject()->activeSelf() ? "yes" : "no") + ", showing " +
                                (a->bNowShow ? "yes" : "no"));
    };
    // Drops the event from A's own first show, so the list holds just what the hide causes.
    g_popupEvents.clear();
    a->Hide();
    EXPECT_TRUE(g_popupEvents.empty()) << "nothing runs before the hide animation ends";
    Settle();
    EXPECT_EQ(g_popupEvents,
              (std::vector<std::string>{"delegate, A active yes, showing no", "TestPopupB show"}));
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_TRUE(b->bNowShow);
    EXPECT_EQ(a->nextPopup(), b) << "the chain is kept";
    Settle();
    // B is closed and the chain is cut before A hides a second time, so that hide can be judged by
    // the callback count alone. It stays at 1, as the callback was used up by the first hide.
    b->HideImmediately();
    Popups().Show<TestPopupA>();
    Settle();
    a->SetNextPopup(nullptr);
    a->Hide();
    Settle();
    EXPECT_EQ(calls, 1) << "the close callback is one-shot";
}

TEST_F(PopupRegistry, HidingAPopupThatIsNotShowingRunsNoCallback) {
    TestPopupA* a = Popups().Get<TestPopupA>();
    int calls = 0;
    a->delegateOnHide = [&] { ++calls; };
    // The popup was built but never shown. Both forms of hiding must return without using up the
    // callback and without putting the cover up.
    a->Hide();
    a->HideImmediately();
    Settle();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(CoverUp());
}

TEST_F(PopupRegistry, ACloseCallbackThatShowsTheSamePopupAgainLeavesItOpen) {
    // The alarm queue does this when two notices of one kind follow each other.
    TestPopupA* a = Popups().Show<TestPopupA>();
    Settle();
    // The callback runs at the end of the hide, just before the object would be deactivated. The
    // hide has to notice the new show and skip that last step, or the popup would count as showing
    // while its object is off.
    a->delegateOnHide = [&] { Popups().Show<TestPopupA>(); };
    a->Hide();
    Settle();
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_TRUE(a->bNowShow);
    EXPECT_FALSE(CoverUp());
}

TEST_F(PopupRegistry, ShowingAgainDuringTheHideAnimationKeepsThePopupOpen) {
    TestPopupA* a = Popups().Show<TestPopupA>();
    Settle();
    int hides = 0, shows = 0;
    a->delegateOnHide = [&] { ++hides; };
    a->Hide();
    // Three frames lie inside the hide animation, so its end is still pending when Show is called
    // again.
    RunFrames(3);
    a->delegateOnShow = [&] { ++shows; };
    // Two endings now compete. The new show's must win: its callback runs once, while the hide's
    // callback stays unused and its deactivation is dropped.
    Popups().Show<TestPopupA>();
    Settle();
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_TRUE(a->bNowShow);
    EXPECT_EQ(hides, 0) << "the earlier hide's end must not close the new show";
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(CoverUp());
}

TEST_F(PopupRegistry, ShowBlocksInputAndPlaysTheOpenSoundUntilTheAnimationEnds) {
    TestPopupA* a = Popups().Show<TestPopupA>();
    int shown = 0;
    // Setting the callback after Show still works, because it is called when the animation ends
    // and not inside Show.
    a->delegateOnShow = [&] { ++shown; };
    EXPECT_EQ(sounds, std::vector<std::string>{"sfx_ui_popup_open"});
    EXPECT_TRUE(CoverUp());
    RunFrames(1);
    EXPECT_LT(a->gameObject()->Find("window")->transform().localScale().x, 0.95f) << "pops in from smaller";
    // One frame and half of the animation's length have passed, so the cover is still held and the
    // callback has not run.
    RunFor(PopupAnimations::SHOW_SECONDS * 0.5);
    EXPECT_TRUE(CoverUp());
    EXPECT_EQ(shown, 0);
    Settle();
    EXPECT_FALSE(CoverUp());
    EXPECT_EQ(shown, 1);
    EXPECT_FLOAT_EQ(a->gameObject()->Find("window")->transform().localScale().x, 1.0f);
    // Shown again while open: the animation and the sound again, the callback only if set anew.
    Popups().Show<TestPopupA>();
    // A repeated Show plays the sound again, which makes two, while the callback was consumed the
    // first time and stays at one.
    Settle();
    EXPECT_EQ(sounds.size(), 2u);
    EXPECT_EQ(shown, 1);
}

TEST_F(PopupRegistry, APopupWithoutAnimatorFinishesOneFrameLater) {
    TestPopupPlain* p = Popups().Show<TestPopupPlain>();
    EXPECT_TRUE(CoverUp());
    RunFrames(1);
    EXPECT_FALSE(CoverUp());
    p->Hide();
    // Even without an animation the hide is not immediate: the object stays active until the next
    // frame.
    EXPECT_TRUE(p->gameObject()->activeSelf());
    RunFrames(1);
    EXPECT_FALSE(p->gameObject()->activeSelf());
}

TEST_F(PopupRegistry, HideAllClosesEveryOpenPopupAtOnceAndRunsEachCallback) {
    TestPopupA* a = Popups().Show<TestPopupA>();
    TestPopupB* b = Popups().Show<TestPopupB>();
    Popups().Get<TestPopupPlain>();  // created, never shown
    std::vector<std::string> closed;
    a->delegateOnHide = [&] { closed.push_back("A"); };
    b->delegateOnHide = [&] { closed.push_back("B"); };
    // Both popups are still animating in, as no frame has run since they were shown. Hiding them
    // has to cancel those animations and release their holds on the cover.
    Popups().HideAll();
    EXPECT_EQ(closed, (std::vector<std::string>{"A", "B"})) << "in registry order, without animations";
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(Popups().currentPopup(), nullptr);
    EXPECT_FALSE(CoverUp());
    Settle();
    EXPECT_FALSE(a->gameObject()->activeSelf()) << "the pending show animations must not reopen them";
}

TEST_F(PopupRegistry, ADestroyAfterUsePopupLeavesTheRegistryWhenItCloses) {
    TestPopupA* a = Popups().Show<TestPopupA>();
    Settle();
    a->SetDestroyAfterUse(true);
    a->HideImmediately();
    // The object is destroyed after the close, so a frame has to pass before the registry is
    // checked. The next Show must then build a new one, the second in this test.
    RunFrames(1);
    EXPECT_TRUE(Popups().popups().empty());
    TestPopupA* again = Popups().Show<TestPopupA>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(g_popupBuilds, 2);
}

TEST_F(PopupRegistry, RemoveForgetsTheEntryButLeavesTheObject) {
    TestPopupA* a = Popups().Show<TestPopupA>();
    // A handle can tell whether the object still lives, which the raw pointer cannot.
    Engine::Handle<TestPopupA> h(a);
    Popups().Remove("TestPopupA");
    EXPECT_TRUE(Popups().popups().empty());
    RunFrames(1);
    EXPECT_TRUE(h);
}

TEST_F(PopupRegistry, TheBackKeyGoesToTheTopPopupUnlessItRefusesIt) {
    EXPECT_FALSE(Popups().OfferBackKey()) << "no popup: the caller asks whether to quit";
    TestPopupA* a = Popups().Show<TestPopupA>();
    Settle();
    TestPopupNoBack* n = Popups().Show<TestPopupNoBack>();
    Settle();
    // The answer is true although the popup ignored the key: it means that an open popup was
    // offered it, so the caller must not go on to ask about quitting.
    EXPECT_TRUE(Popups().OfferBackKey());
    Settle();
    EXPECT_TRUE(n->bNowShow) << "this popup ignores the back key";
    n->HideImmediately();
    // With the refusing popup gone, A is on top again and closes on the key.
    EXPECT_TRUE(Popups().OfferBackKey());
    Settle();
    EXPECT_FALSE(a->gameObject()->activeSelf());
}

// The registry asks the resource manager for a popup's template by the popup's type name,
// so a template supplied there (a downloaded resource bundle's, say) is the one built.
TEST_F(PopupRegistry, ThePopupIsBuiltFromTheResourceManagersTemplate) {
    int supplied = 0;
    // SetUp has already registered a template under this name, so it has to go first; the
    // assertion checks that the new one was accepted.
    ResourceManager::UnregisterBuiltIn("TestPopupB");
    ASSERT_TRUE(ResourceManager::RegisterBuiltInOnce(ResourceTemplate("TestPopupB", [&](GameObject* parent) {
        ++supplied;
        return BuildTestPopup<TestPopupB>(parent, "TestPopupB", true);
    })));
    ASSERT_NE(Popups().Show<TestPopupB>(), nullptr);
    EXPECT_EQ(supplied, 1);
    EXPECT_TRUE(ResourceManager::Instance()->Contains("TestPopupB"));
    // The builder refers to the local counter, so it must not stay registered after the test
    // returns. The next SetUp registers the usual template again.
    ResourceManager::UnregisterBuiltIn("TestPopupB");
}

// The popup framework knows no screen: nothing under game/ui includes a game screen.
TEST(PopupFramework, IncludesNoScreen) {
    namespace fs = std::filesystem;
    const fs::path ui = fs::path(VELQUA_SOURCE_DIR) / "game" / "ui";
    int files = 0;
    // Goes through the entries directly in the folder and reads them line by line; a match fails
    // with the file's path and the offending line.
    for (const auto& entry : fs::directory_iterator(ui)) {
        std::ifstream in(entry.path());
        std::string line;
        ++files;
        while (std::getline(in, line))
            EXPECT_EQ(line.find("#include \"game/screens/"), std::string::npos)
                << entry.path() << ": " << line;
    }
    // Guards against an empty pass: with a wrong path or a nearly empty folder, the loop would
    // find nothing to complain about.
    EXPECT_GT(files, 10);
}
