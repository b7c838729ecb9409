// The notices of the lobby's queue: the medal's picture and text, the cat they show, and
// the medal sound once the notice is up (twice for a medal, heard as two).
#include <gtest/gtest.h>

#include "game/screens/PopupMedalGet.h"
#include "game/screens/PopupNewFind.h"
#include "game/screens/PopupUnlockEquipment.h"
#include "tests/screens/ScreenFixture.h"

namespace Velqua::Test {
namespace {

// Shows the three notices through the popup manager and checks their content, their sound and
// their closing. An id picks the cat a notice shows, and the medal notice also takes a medal
// number that picks its picture and harvest count. For the sound, time is moved on in steps and
// the starts of the medal effect are counted on the device.
class NoticePopupTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        LoadTables();
    }
};

// The medal number runs from the best down, so a higher number means fewer harvests: 0 asks for
// gold and 30, 2 for bronze and 10.
TEST_F(NoticePopupTest, TheMedalNoticeShowsTheMedalAndTheHarvestsItTook) {
    struct Case {
        int medal;
        const char* picture;
        const char* text;
    } cases[] = {{0, "medal_gold.svg", "Harvested 30 times. You earned a medal!"},
                 {1, "medal_silver.svg", "Harvested 20 times. You earned a medal!"},
                 {2, "medal_bronze.svg", "Harvested 10 times. You earned a medal!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.medal);
        auto* p = PopupManager::Instance()->Show<PopupMedalGet>();
        p->SetData("OWO-12");
        p->SetMedal(c.medal);
        EXPECT_EQ(p->_imageMedal->sprite().name(), c.picture);
        EXPECT_EQ(p->_textDesc->text(), c.text);
        EXPECT_EQ(p->strCatId(), "OWO-12");
        EXPECT_EQ(p->_textId->text(), "OWO-12");
        EXPECT_EQ(p->_imageFace->sprite().name(), "cat_face_12.svg");
        EXPECT_EQ(p->_imageBody->sprite().name(), "cat_body_12.svg");
        PopupManager::Instance()->HideAll();
    }
}

TEST_F(NoticePopupTest, TheMedalSoundPlaysOnceTheNoticeIsUpAndTwiceForAMedal) {
    struct Case {
        const char* name;
        std::function<AbstractPopup*()> show;
        int sounds;
    } cases[] = {
        {"PopupNewFind", [] { return PopupManager::Instance()->Show<PopupNewFind>(); }, 1},
        {"PopupMedalGet", [] { return PopupManager::Instance()->Show<PopupMedalGet>(); }, 2},
        {"PopupUnlockEquipment", [] { return PopupManager::Instance()->Show<PopupUnlockEquipment>(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts left over from the case before would be added to this one's count.
        device->ClearPlayed();
        ASSERT_NE(c.show(), nullptr);
        // A single frame, so the silence during the show can be checked before the longer run lets
        // the sounds start.
        Run(1.0 / 60.0);
        EXPECT_EQ(StartsOf("sfx_medal"), 0) << "not before the show has ended";
        Run(1.5);
        EXPECT_EQ(StartsOf("sfx_medal"), c.sounds);
        PopupManager::Instance()->HideAll();
    }
}

TEST_F(NoticePopupTest, TheNoticesCloseWithTheirButton) {
    auto* find = Open<PopupNewFind>();
    find->SetData("OWO-03");
    EXPECT_EQ(find->_textName->text(), "Cheese");
    find->_buttonApply->Press();
    Settle();
    EXPECT_FALSE(Showing<PopupNewFind>());
    auto* unlock = Open<PopupUnlockEquipment>();
    // The id is not a cat's; closing by the button is all that is checked here.
    unlock->SetData("anything");
    unlock->_buttonApply->Press();
    Settle();
    EXPECT_FALSE(Showing<PopupUnlockEquipment>());
    // Two presses, one entry: the list is expected to be empty again when the second notice opens.
    EXPECT_EQ(clicks, std::vector<std::string>{"button"});
}

}  // namespace
}  // namespace Velqua::Test
