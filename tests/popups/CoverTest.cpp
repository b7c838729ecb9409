/*
 * Drives the full-screen input cover through CoverManager, which stays up as long as at least one
 * key holds it. A key is an enum type together with its value, so callers with different enums can
 * hold the cover independently. The tests show and hide keys in sequence, let time pass for the
 * delayed icon, and check visibility, icon and the number of holds after the steps. The last one
 * taps through a real button to see that touches are stopped.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/CoverManager.h"
#include "tests/support/UiFixture.h"

using namespace Velqua;
using E = CoverManager::E_Type;

namespace {

// Another room's request kinds, whose values overlap the cover's own.
enum class E_Request { LOGIN = 0, SAVE = 4 };

class Cover : public Test::UiFixture {
protected:
    CoverManager& cover() { return *CoverManager::Instance(); }
};

}  // namespace

TEST_F(Cover, StaysUpUntilTheLastKeyOfAnyKindIsReleased) {
    struct Step {
        const char* what;
        std::function<void(CoverManager&)> act;
        bool up;
    };
    // The order matters, since each step builds on the holds left by those before it. A second
    // show of one key adds no hold, so a single Hide releases it. When the unheld request is
    // hidden, the advert is the only hold left, so matching keys by number alone would bring the
    // cover down there.
    std::vector<Step> steps = {
        {"advert holds", [](CoverManager& c) { c.ShowImmediately(E::AD, true); }, true},
        {"animation holds", [](CoverManager& c) { c.ShowDelay(E::POPUP_ANIMATION, false, 0.5f); }, true},
        {"animation again is one hold", [](CoverManager& c) { c.ShowImmediately(E::POPUP_ANIMATION, false); },
         true},
        {"animation released", [](CoverManager& c) { c.Hide(E::POPUP_ANIMATION); }, true},
        {"a request of equal value is another key", [](CoverManager& c) { c.Hide(E_Request::SAVE); }, true},
        {"a key never held", [](CoverManager& c) { c.Hide(E::IN_APP_PURCHASE); }, true},
        {"request holds", [](CoverManager& c) { c.ShowDelay(E_Request::SAVE, true, 0.5f); }, true},
        {"advert released", [](CoverManager& c) { c.Hide(E::AD); }, true},
        {"request released", [](CoverManager& c) { c.Hide(E_Request::SAVE); }, false},
        {"released twice", [](CoverManager& c) { c.Hide(E_Request::SAVE); }, false},
    };
    for (auto& s : steps) {
        s.act(cover());
        EXPECT_EQ(cover().IsShowInHierarchy(), s.up) << s.what;
    }
    // Ten steps with repeated and unmatched releases must leave the count at exactly zero, neither
    // stuck above it nor wrapped below.
    EXPECT_EQ(cover().heldCount(), 0u);
    EXPECT_FALSE(cover().isIconShown());
}

TEST_F(Cover, TheDelayedIconComesOnlyIfTheKeyIsStillHeldAfterTheDelay) {
    cover().ShowDelay(E::PURCHASE_INITIALIZE, true, 0.5f);
    EXPECT_TRUE(cover().IsShowInHierarchy());
    EXPECT_FALSE(cover().isIconShown());
    RunFor(0.4);
    // Released at 0.4 s of a 0.5 s delay. The cover itself was up from the start; just the icon
    // waits.
    cover().Hide(E::PURCHASE_INITIALIZE);
    RunFor(1.0);
    EXPECT_FALSE(cover().isIconShown());
    EXPECT_FALSE(cover().IsShowInHierarchy());

    // Released early while another hold keeps the cover up: its wait still runs, and must
    // not switch the icon on for a key no longer held.
    cover().ShowImmediately(E::AD, false);
    cover().ShowDelay(E::PURCHASE_INITIALIZE, true, 0.5f);
    RunFor(0.2);
    cover().Hide(E::PURCHASE_INITIALIZE);
    // 0.2 s and 0.6 s make 0.8 s, so the 0.5 s wait has run out by the time the icon is checked.
    RunFor(0.6);
    EXPECT_TRUE(cover().IsShowInHierarchy());
    EXPECT_FALSE(cover().isIconShown());

    cover().ShowDelay(E::PURCHASE_INITIALIZE, true, 0.5f);
    // The advert still holds the cover. This time the key is kept past its delay, so the icon
    // appears and then outlasts the key that asked for it.
    RunFor(0.6);
    EXPECT_TRUE(cover().isIconShown());
    cover().SetShowImage(false);
    EXPECT_TRUE(cover().isIconShown()) << "the icon only goes with the whole cover";
    cover().Hide(E::PURCHASE_INITIALIZE);
    EXPECT_TRUE(cover().isIconShown());
    cover().Hide(E::AD);
    EXPECT_FALSE(cover().isIconShown());
    cover().ShowImmediately(E::AD, false);
    EXPECT_FALSE(cover().isIconShown()) << "a new hold starts without the icon";
}

TEST_F(Cover, HideAllDropsEveryKey) {
    cover().ShowImmediately(E::AD, true);
    cover().ShowImmediately(E_Request::LOGIN, false);
    cover().HideAll();
    EXPECT_FALSE(cover().IsShowInHierarchy());
    EXPECT_FALSE(cover().IsHeld(E::AD));
    // One show and one hide after HideAll: had a count for the advert survived, this single
    // release would not take the cover down.
    cover().ShowImmediately(E::AD, false);
    cover().Hide(E::AD);
    EXPECT_FALSE(cover().IsShowInHierarchy());
}

TEST_F(Cover, SwallowsTouchesMeantForTheScreenBelow) {
    Engine::GameObject* canvas = MakeCanvas();
    auto* button = MakeRectAt("button", canvas, 540, 960, 300, 200)->AddComponent<Engine::Button>();
    // The button gets an image so that it has something for a touch to hit.
    button->gameObject()->AddComponent<Engine::Image>();
    int taps = 0;
    button->onClick.AddListener([&] { ++taps; });
    cover().ShowImmediately(E::AD, false);
    Tap(540, 960);
    EXPECT_EQ(taps, 0);
    cover().Hide(E::AD);
    // The same tap at the same spot now counts, which proves that the cover, not a misplaced
    // button, swallowed the first one.
    Tap(540, 960);
    EXPECT_EQ(taps, 1);
}
