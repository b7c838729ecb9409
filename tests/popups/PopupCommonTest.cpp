/*
 * Exercises the common dialog: its button layouts, the actions behind the buttons, timed closing,
 * and being shown again. Tests open it through the popup manager, fill it with one of the setter
 * forms and press its buttons directly. Pressing closes the dialog first and then runs the stored
 * action, so an action may open the same dialog again. Showing drops the previous caller's
 * actions, and for that reason contents have to be set after Show.
 */
#include <gtest/gtest.h>

#include "game/ui/PopupCommon.h"
#include "game/ui/PopupCommonLarge.h"
#include "tests/popups/PopupFixture.h"

using namespace Velqua;
using namespace Velqua::Test;
using B = PopupCommon::E_Button;

namespace {

// The string table is not loaded in these tests, so every id shows as itself.
class CommonDialog : public PopupFixture {
protected:
    PopupCommon* Open() {
        PopupCommon* p = Popups().Show<PopupCommon>();
        // Waits out the opening animation, then forgets its sound, so that a test sees just the
        // sounds made by its own steps.
        Settle();
        sounds.clear();
        return p;
    }
    static bool Active(Engine::Button* b) { return b->gameObject()->activeSelf(); }
};

}  // namespace

TEST_F(CommonDialog, EachLayoutShowsItsButtonsWithTheirLabels) {
    struct Case {
        B layout;
        bool one, two;
        const char *single, *left, *right;
    };
    // The single button and the left/right pair exclude each other. CANCEL_RETRY, for example,
    // hides the single button and labels the pair "2" and "3".
    const Case cases[] = {
        {B::NONE, false, false, "", "", ""},          {B::OK, true, false, "1", "", ""},
        {B::RETRY, true, false, "3", "", ""},         {B::CANCEL_OK, false, true, "", "2", "1"},
        {B::CANCEL_RETRY, false, true, "", "2", "3"},
    };
    PopupCommon* p = Open();
    for (const Case& c : cases) {
        // One dialog serves all the cases, so the labels are wiped first; a label found afterwards
        // was written by this Set and is not left over from the layout before.
        p->textOne->SetText("");
        p->textLeft->SetText("");
        p->textRight->SetText("");
        p->Set(c.layout, nullptr, nullptr);
        SCOPED_TRACE(static_cast<int>(c.layout));
        EXPECT_EQ(p->currentButton(), c.layout);
        EXPECT_EQ(Active(p->buttonOne), c.one);
        EXPECT_EQ(Active(p->buttonLeft), c.two);
        EXPECT_EQ(Active(p->buttonRight), c.two);
        EXPECT_EQ(p->textOne->text(), c.single);
        EXPECT_EQ(p->textLeft->text(), c.left);
        EXPECT_EQ(p->textRight->text(), c.right);
    }
}

TEST_F(CommonDialog, TheConfirmButtonClosesFirstThenRunsItsActionOnce) {
    PopupCommon* p = Open();
    std::vector<std::string> seen;
    p->TwoButton(
        "Spend 10 coins?", [&] { seen.push_back("cancel"); },
        [&] {
            // Records whether the dialog is still open at the moment the action runs, which is how
            // the order of closing and acting becomes visible.
            seen.push_back(std::string("confirm, open ") + (p->gameObject()->activeSelf() ? "yes" : "no"));
        });
    EXPECT_EQ(p->descText->text(), "Spend 10 coins?");
    p->buttonRight->Press();
    EXPECT_EQ(seen, std::vector<std::string>{"confirm, open no"}) << "closed at once, before the action";
    EXPECT_EQ(sounds, std::vector<std::string>{"button"}) << "no hide animation, no open sound";
    EXPECT_FALSE(CoverUp());
    // The presses go straight to the buttons of an inactive object, as a quick double tap might;
    // neither may add an entry.
    p->buttonRight->Press();
    p->buttonLeft->Press();
    EXPECT_EQ(seen.size(), 1u) << "a closed dialog takes no second press";
}

TEST_F(CommonDialog, CancelTheBackKeyAndHideCloseWithoutAnyAction) {
    PopupCommon* p = Open();
    int confirmed = 0;
    // The cancel action is null here, so the left button has to close the dialog without calling
    // anything.
    p->TwoButton("Quit?", nullptr, [&] { ++confirmed; });
    p->buttonLeft->Press();
    EXPECT_FALSE(p->gameObject()->activeSelf());

    p = Open();
    p->TwoButton("Quit?", nullptr, [&] { ++confirmed; });
    // The back key must act like cancel: it reports that it was used, closes at once, makes the
    // one button sound and leaves the confirm action alone.
    EXPECT_TRUE(Popups().OfferBackKey());
    EXPECT_FALSE(p->gameObject()->activeSelf()) << "the back key closes without animation";
    EXPECT_EQ(sounds, std::vector<std::string>{"button"});
    EXPECT_EQ(confirmed, 0);
}

TEST_F(CommonDialog, ShowingAgainResetsTheTitleAndActionsButKeepsTheMessageAndLayout) {
    PopupCommon* p = Open();
    int confirmed = 0;
    // SetTitle returns the dialog, so calls can be chained.
    p->SetTitle("Shop")->TwoButton("Buy?", nullptr, [&] { ++confirmed; });
    EXPECT_EQ(Popups().Show<PopupCommon>(), p);
    EXPECT_EQ(p->textTitle->text(), "Notice");
    EXPECT_EQ(p->descText->text(), "Buy?");
    EXPECT_EQ(p->currentButton(), B::CANCEL_OK);
    Settle();
    // The layout still offers a right button after the second Show, but its action is gone. A
    // caller that relies on the old action after showing again gets nothing.
    p->buttonRight->Press();
    EXPECT_EQ(confirmed, 0) << "the earlier caller's action was dropped";
}

TEST_F(CommonDialog, AnActionMayOpenTheDialogAgainWithNewContents) {
    PopupCommon* p = Open();
    // The action reopens the very dialog whose button is being pressed. The press must not close
    // it or clear its new contents once the action returns.
    p->TwoButton("Buy?", nullptr, [] { PopupCommon::ShowLackCoin(); });
    p->buttonRight->Press();
    EXPECT_TRUE(p->gameObject()->activeSelf());
    EXPECT_TRUE(p->bNowShow);
    EXPECT_EQ(p->textTitle->text(), "Coin_Notice");
    EXPECT_EQ(p->descText->text(), "Coin_Notice_Info");
    EXPECT_EQ(p->currentButton(), B::OK);
    Settle();
    p->buttonOne->Press();
    EXPECT_FALSE(p->gameObject()->activeSelf());
}

TEST_F(CommonDialog, ATimedDialogShowsNoButtonsAndClosesByItself) {
    PopupCommon* p = Open();
    int closed = 0;
    p->SetText("Saved")->Set(2.0f, [&] { ++closed; });
    EXPECT_FALSE(Active(p->buttonOne));
    EXPECT_FALSE(Active(p->buttonLeft));
    // 1.9 s is just short of the 2 s limit, and the next 0.2 s pass it.
    RunFor(1.9);
    EXPECT_TRUE(p->gameObject()->activeSelf());
    RunFor(0.2);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_EQ(sounds, std::vector<std::string>{"button"});
    EXPECT_EQ(closed, 1);

    // Closed early: the timer goes with the dialog and its action never runs.
    p = Open();
    p->Set(2.0f, [&] { ++closed; });
    p->Hide();
    // The same object is open again when the old 2 s limit passes. If the timer had survived the
    // Hide, it would close this new message and raise the count to 2.
    Popups().Show<PopupCommon>()->Set("Hello");
    RunFor(3.0);
    EXPECT_TRUE(p->gameObject()->activeSelf());
    EXPECT_EQ(closed, 1);
}

TEST_F(CommonDialog, TheStringtableFormsLookTheMessageUp) {
    PopupCommon* p = Open();
    int ok = 0;
    p->OneButtonWithStringtable("130001", [&] { ++ok; });
    EXPECT_EQ(p->descText->text(), "130001");
    EXPECT_EQ(p->currentButton(), B::OK);
    p->buttonOne->Press();
    EXPECT_EQ(ok, 1);
}

TEST_F(CommonDialog, TheLargeDialogIsItsOwnPopupWithTheSameButtons) {
    PopupCommonLarge* large = Popups().Show<PopupCommonLarge>();
    ASSERT_NE(large, nullptr);
    // The large dialog derives from the common one, so the pointers are compared as the base type;
    // the manager must keep separate entries for the two.
    EXPECT_NE(static_cast<PopupCommon*>(large), Popups().Get<PopupCommon>());
    Settle();
    int confirmed = 0;
    large->TwoButton("Long text", nullptr, [&] { ++confirmed; });
    large->buttonRight->Press();
    EXPECT_EQ(confirmed, 1);
    // The large dialog has to give its message a taller box than the normal one.
    EXPECT_GT(large->descText->transform().size().y,
              Popups().Get<PopupCommon>()->descText->transform().size().y);
}
