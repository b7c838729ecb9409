// The first-run guide: its steps follow what the player does, it is skippable, it runs
// once per player, and a garden already going never shows it.
#include <gtest/gtest.h>

#include "game/garden/CatFlower.h"
#include "game/garden/CatFlowerState.h"
#include "game/garden/Farm.h"
#include "game/garden/FarmFlowerPot.h"
#include "game/garden/FirstRunGuide.h"
#include "game/garden/LobbyBuilder.h"
#include "game/garden/TutorialManager.h"
#include "game/screens/PopupSetting.h"
#include "game/startup/InitScreenBuilder.h"
#include "game/ui/LocalText.h"
#include "tests/screens/ScreenFixture.h"

namespace Velqua::Test {
namespace {

using Step = FirstRunGuide::E_Step;

// Builds the whole lobby on a test canvas and picks up the guide that exists afterwards. The tests
// then change the player's record, tap the cat or open popups, and read the step the guide has
// reached.
class FirstRunGuideTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        LoadTables();
        BuildUICamera(Engine::GameObject::Create("Cameras"));
        lobby = LobbyBuilder::Build(MakeCanvas());
        guide = FirstRunGuide::InstanceIfExists();
        // A fatal failure here keeps the test body from running, so the tests can use the guide
        // without checking for null.
        ASSERT_NE(guide, nullptr);
    }
    // True when the guide starts, false when it is refused; a later call shows whether it would
    // start again.
    bool Offer() { return TutorialManager::CheckAndExecute(TutorialManager::E_Type::HARVEST_POPUP); }
    bool BubbleShown() const { return guide->_goBubble->activeSelf(); }

    Lobby* lobby = nullptr;
    FirstRunGuide* guide = nullptr;
};

TEST_F(FirstRunGuideTest, EachStepEndsWhenThePlayerHasDoneIt) {
    ASSERT_TRUE(Offer());
    EXPECT_EQ(guide->step(), Step::PLANT);
    EXPECT_TRUE(BubbleShown());
    EXPECT_EQ(guide->_txtHint->text(), LocalText::Get("Guide_Plant"));

    // A seed with the grow timer at step 0 and no cat counts as planted. The guide picks up the
    // change on a frame, so one must run before the step is read.
    record->SetSeed("SEED-01");
    record->SetGrowStepTimer(0);
    RunFrames(1);
    EXPECT_EQ(guide->step(), Step::SPROUT);

    record->SetGrowCat("OWO-01");
    record->SetGrowStepTimer(1);
    lobby->FarmFlowerPot()->StartGame();
    RunFrames(1);
    ASSERT_EQ(guide->step(), Step::TAP);
    EXPECT_TRUE(guide->_goArrow->activeSelf()) << "pointing at the cat";

    CatFlower* cat = lobby->FarmFlowerPot()->CatFlower();
    // Stops one tap short, so the check below pins the exact count: the step must hold at
    // TAPS_TO_LEARN - 1 taps and end with the next.
    for (int i = 0; i < FirstRunGuide::TAPS_TO_LEARN - 1; ++i) cat->OnClickTouch();
    RunFrames(1);
    EXPECT_EQ(guide->step(), Step::TAP) << "one tap short";
    cat->OnClickTouch();
    RunFrames(1);
    ASSERT_EQ(guide->step(), Step::CARE);

    // Raising one stat is enough to end the care step; the other stats stay as they were.
    record->CatFlowerGrowData().Increase(E_Stat::HAPPINESS, 35);
    RunFrames(1);
    ASSERT_EQ(guide->step(), Step::TREE);

    lobby->farm()->Show();
    Run(2);
    ASSERT_EQ(guide->step(), Step::SWIPE);

    // The cat is written straight into the collection, so the last step ends on the record and no
    // swipe is simulated.
    record->AddCatCollectData("OWO-01");
    RunFrames(1);
    EXPECT_EQ(guide->step(), Step::DONE);
    EXPECT_FALSE(BubbleShown());
    EXPECT_FALSE(guide->_goArrow->activeSelf());
    // A missing key reads as the default 0, so 1 proves that finishing stored it.
    EXPECT_EQ(PlayerPrefsManager::GetInt(FirstRunGuide::PREF_KEY, 0), 1);
    EXPECT_FALSE(Offer()) << "once only";
}

// A popup the player opens has the screen to itself; the hint comes back when it closes.
TEST_F(FirstRunGuideTest, TheGuideStepsAsideForAnOpenPopup) {
    record->SetSeed("SEED-01");
    record->SetGrowStepTimer(0);
    ASSERT_TRUE(Offer());
    // The seed was set before the offer, so the guide passes over PLANT at once, before any frame
    // has run.
    ASSERT_EQ(guide->step(), Step::SPROUT);
    RunFrames(1);
    EXPECT_TRUE(BubbleShown());
    PopupManager::Instance()->Show<PopupSetting>();
    RunFrames(2);
    EXPECT_FALSE(BubbleShown());
    EXPECT_FALSE(guide->_goArrow->activeSelf());
    PopupManager::Instance()->Get<PopupSetting>()->HideImmediately();
    RunFrames(2);
    EXPECT_TRUE(BubbleShown());
    EXPECT_EQ(guide->step(), Step::SPROUT);
}

TEST_F(FirstRunGuideTest, SkippingEndsItForGood) {
    ASSERT_TRUE(Offer());
    // No frame runs after the press, so the step, the bubble and the stored key must all change
    // within the click itself.
    guide->_btnSkip->Press();
    EXPECT_EQ(guide->step(), Step::DONE);
    EXPECT_FALSE(BubbleShown());
    EXPECT_EQ(PlayerPrefsManager::GetInt(FirstRunGuide::PREF_KEY, 0), 1);
    EXPECT_FALSE(Offer());
}

TEST_F(FirstRunGuideTest, AGardenAlreadyGoingNeverShowsIt) {
    struct Case {
        const char* name;
        std::function<void(CommonData&)> make;
    } cases[] = {{"a grown cat",
                  [](CommonData& d) {
                      d.SetGrowCat("OWO-01");
                      d.SetGrowStepTimer(1);
                  }},
                 {"a harvest in the book", [](CommonData& d) { d.AddCatCollectData("OWO-02"); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one lobby and one store. Without this the second case would be refused
        // because the first left the key at 1, and without the reset the first case's cat would
        // still be there.
        PlayerPrefsManager::DeleteKey(FirstRunGuide::PREF_KEY);
        record->ResetData();
        c.make(*record);
        EXPECT_FALSE(Offer());
        EXPECT_FALSE(BubbleShown());
        // The refusal stores the key too, so this garden counts as having had its guide.
        EXPECT_EQ(PlayerPrefsManager::GetInt(FirstRunGuide::PREF_KEY, 0), 1);
    }
}

}  // namespace
}  // namespace Velqua::Test
