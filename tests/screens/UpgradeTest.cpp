// The upgrade popup on the real garden: each row's display level steps within the levels
// owned and is kept in the record, the garden shows each piece at its display level, the
// price is offered only once the required cat is collected, an upgrade with exactly the
// price spends every coin and shows the success notice, and the top level shows only its
// mark. Prices and required cats come from the shipped equipment table.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/screens/PopupUpgrade.h"
#include "game/screens/PopupUpgradeCondition.h"
#include "game/screens/PopupUpgradeSuccess.h"
#include "game/shell/CommonResource.h"
#include "tests/screens/EconomyFixture.h"

namespace Velqua::Test {
namespace {

// Plays the upgrade popup against the player's record and the garden view, and checks that the
// three agree. A test first sets levels, coins and collected cats in the record, then opens the
// popup, which reads them on opening; presses on a row write back to the record and redraw the
// garden. Two numbers matter for each piece: the level owned and the display level, which moves
// between 1 and the level owned. Changes made behind an open popup need a refresh or a reopening
// before it shows them.
class Upgrades : public EconomyFixture {
protected:
    // The rows are indexed by the enum's value. The popup must have been opened first, since the
    // pointer is null until then.
    UpgradeElement* Row(E_Equipment e) { return popup->_arrUpgradeElement[static_cast<size_t>(e)]; }
    // A reference into the record itself, so a change made through it is what the popup and the
    // garden read next.
    EquipmentData& Equipment(E_Equipment e) { return *record->GetEquipmentData(e); }
    // Gives the table's own row and not a copy, so a test can compare its address with the row an
    // upgrade element holds.
    const Table_EquipmentRow& TableRow(const std::string& id) {
        const Table_EquipmentRow* row = TableManager::Instance()->GetEquipmentRow(id);
        EXPECT_NE(row, nullptr) << id;
        return *row;
    }
    void Collect(const std::string& catId) { record->AddCatCollectData(catId); }
    void OpenPopup() { popup = Open<PopupUpgrade>(); }
    // The number of active pips stands for the display level, so this turns the row of circles
    // back into a number.
    int PipsShown(const std::vector<Engine::GameObject*>& pips) {
        int n = 0;
        for (Engine::GameObject* pip : pips) n += pip->activeSelf() ? 1 : 0;
        return n;
    }
    static Engine::Sprite Art(E_Equipment e, int level) {
        return CommonResource::Instance()->GetEquipmentSprite(e, level);
    }
    // The null after the switch is for values outside the three pieces.
    Engine::Image* GardenImage(E_Equipment e) {
        switch (e) {
            case E_Equipment::SPEAKER:
                return farm->_imageSpeaker;
            case E_Equipment::WATER:
                return farm->_imageWater;
            case E_Equipment::FENCE:
                return farm->_imageFence;
        }
        return nullptr;
    }

    // Set by OpenPopup, or by hand where the lobby opens the popup. It is not deleted here.
    PopupUpgrade* popup = nullptr;
};

// The cases without the cat come first because a collected cat stays in the record for the rest of
// the test.
TEST_F(Upgrades, AFreshPlayerSeesLevelOneWithNothingPlacedAndTheLockOrThePrice) {
    struct Case {
        E_Equipment e;
        const char* row;
        bool collected;
    } cases[] = {{E_Equipment::SPEAKER, "SPEAKER_1", false}, {E_Equipment::WATER, "WATER_1", false},
                 {E_Equipment::FENCE, "FENCE_1", false},     {E_Equipment::SPEAKER, "SPEAKER_1", true},
                 {E_Equipment::WATER, "WATER_1", true},      {E_Equipment::FENCE, "FENCE_1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + (c.collected ? " collected" : " missing"));
        const Table_EquipmentRow& table = TableRow(c.row);
        // Has to happen before the popup opens, which is when the row chooses between the lock and
        // the price.
        if (c.collected) Collect(table.required_cat);
        OpenPopup();
        UpgradeElement* row = Row(c.e);
        EXPECT_EQ(row->selectedDisplayLevel(), 1);
        // Compares addresses: the element must hold this very table row. At level 1 that is the
        // row whose id ends in _1.
        EXPECT_EQ(row->row(), &table) << "the row of the level owned";
        EXPECT_TRUE(Visible(row->_goNoItem));
        EXPECT_FALSE(Visible(row->_imageThumb));
        // With one level owned, level 1 is both the lowest and the highest display level, so
        // neither arrow has anywhere to go.
        EXPECT_FALSE(row->_buttonLeft->interactable());
        EXPECT_FALSE(row->_buttonRight->interactable());
        EXPECT_EQ(PipsShown(row->_arrGoCircle), 1);
        EXPECT_EQ(row->_textLevel->text(), "Lv.1");
        EXPECT_FALSE(Visible(row->_goMaxLevel));
        EXPECT_EQ(Visible(row->_buttonLock), !c.collected);
        EXPECT_EQ(Visible(row->_buttonUpgrade), c.collected);
        if (c.collected)
            EXPECT_EQ(row->_textCoin->text(), std::to_string(table.price));
        else
            EXPECT_EQ(row->_textNextCatId->text(),
                      "Harvest " + table.required_cat + " once to unlock this upgrade.");
        EXPECT_FALSE(GardenImage(c.e)->gameObject()->activeSelf()) << "nothing placed in the garden";
        // Hides the popup so that the next case opens it afresh and reads the record with its new
        // cat.
        PopupManager::Instance()->HideAll();
    }
}

TEST_F(Upgrades, TheDisplayLevelStepsWithinTheLevelsOwnedAndTheGardenFollows) {
    // Two upgrades take the piece from level 1 to 3, and the display level rises with them, so the
    // row opens at its upper bound.
    Equipment(E_Equipment::WATER).Upgrade();
    Equipment(E_Equipment::WATER).Upgrade();
    OpenPopup();
    UpgradeElement* row = Row(E_Equipment::WATER);
    ASSERT_EQ(row->selectedDisplayLevel(), 3);
    ASSERT_FALSE(row->_buttonRight->interactable());

    // Left as far as it goes and once more, then right as far as it goes and once more.
    struct Step {
        // A pointer to member lets the table name a button before it is tied to a row; it is
        // applied to the row in the loop.
        Engine::Button* UpgradeElement::*button;
        int display;
        bool left, right;
    } steps[] = {
        {&UpgradeElement::_buttonLeft, 2, true, true},   {&UpgradeElement::_buttonLeft, 1, false, true},
        {&UpgradeElement::_buttonLeft, 1, false, true},  {&UpgradeElement::_buttonRight, 2, true, true},
        {&UpgradeElement::_buttonRight, 3, true, false}, {&UpgradeElement::_buttonRight, 3, true, false}};
    // Starts at the display level the row opened with. A step whose result equals the previous one
    // is a press at a bound: the third step stays at 1 and the sixth at 3.
    int previous = 3;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.display);
        (row->*s.button)->Press();
        // At a bound the arrow is disabled; a stray call of its handler must not pass it either.
        if (s.display == previous) {
            // The disabled button swallows the press, so the handler is called directly to show
            // that it keeps to the bounds by itself.
            if (s.button == &UpgradeElement::_buttonLeft)
                row->OnClickLeft();
            else
                row->OnClickRight();
        }
        previous = s.display;
        EXPECT_EQ(row->selectedDisplayLevel(), s.display);
        EXPECT_EQ(Equipment(E_Equipment::WATER).displayLevel, s.display) << "kept in the record";
        // Stepping changes what is displayed and leaves the level owned at 3.
        EXPECT_EQ(Equipment(E_Equipment::WATER).level, 3);
        EXPECT_EQ(row->_buttonLeft->interactable(), s.left);
        EXPECT_EQ(row->_buttonRight->interactable(), s.right);
        EXPECT_EQ(PipsShown(row->_arrGoCircle), s.display);
        // Display level 1 means no item, so the empty mark and the thumbnail take turns: the mark
        // at 1, the picture from 2 upwards.
        EXPECT_EQ(Visible(row->_goNoItem), s.display == 1);
        EXPECT_EQ(Visible(row->_imageThumb), s.display > 1);
        // The farm view is hidden behind the pot; the picture is placed all the same.
        EXPECT_EQ(farm->_imageWater->gameObject()->activeSelf(), s.display > 1);
        if (s.display > 1) {
            EXPECT_EQ(row->_imageThumb->sprite(), Art(E_Equipment::WATER, s.display));
            EXPECT_EQ(farm->_imageWater->sprite(), Art(E_Equipment::WATER, s.display));
        }
    }
    // Reopening reads the record again.
    PopupManager::Instance()->HideAll();
    // Changed while the popup is hidden and different from the 3 it last showed, so a remembered
    // value would fail the check.
    Equipment(E_Equipment::WATER).displayLevel = 2;
    OpenPopup();
    EXPECT_EQ(Row(E_Equipment::WATER)->selectedDisplayLevel(), 2);
}

// Works without the popup: the record is set by hand and the garden is told to redraw, so that all
// twelve pairs of piece and level are covered.
TEST_F(Upgrades, TheGardenDrawsEveryPieceAtEveryDisplayLevelWithItsOwnPicture) {
    struct Piece {
        E_Equipment e;
        const char* art;
    } pieces[] = {
        {E_Equipment::SPEAKER, "speaker"}, {E_Equipment::WATER, "water"}, {E_Equipment::FENCE, "fence"}};
    for (const Piece& p : pieces)
        for (int level = 1; level <= 4; ++level) {
            SCOPED_TRACE(std::string(p.art) + " " + std::to_string(level));
            // The level owned is raised together with the display level, which keeps the display
            // level within what is owned.
            Equipment(p.e).level = level;
            Equipment(p.e).displayLevel = level;
            // Plain writes to the record do not redraw anything, so the garden has to be told
            // which piece changed.
            farm->SetEquipment(p.e);
            Engine::Image* image = GardenImage(p.e);
            EXPECT_EQ(image->gameObject()->activeSelf(), level > 1);
            // At level 1 the piece is hidden, so there is no picture to compare.
            if (level == 1) continue;
            const std::string art = "items/" + std::string(p.art) + "_" + std::to_string(level) + ".svg";
            EXPECT_EQ(image->sprite().path(), art);
            // Looks in the packaged art of the build folder and not in the source tree, so the
            // content must have been packaged before this test runs.
            EXPECT_TRUE(std::filesystem::exists(std::string(VELQUA_BINARY_DIR) + "/packaged/Art/" + art))
                << art;
        }
}

// The speaker has an object of its own besides its picture, and both must be switched together.
// Three upgrades give level 4, one above the first display level tried.
TEST_F(Upgrades, TheSpeakerIsInTheGardenExactlyAboveDisplayLevelOne) {
    for (int i = 0; i < 3; ++i) Equipment(E_Equipment::SPEAKER).Upgrade();
    OpenPopup();
    UpgradeElement* row = Row(E_Equipment::SPEAKER);
    // Goes downwards, as the inner loop presses left until the wanted level is reached: 4 to 3,
    // then 2, then 1.
    for (int display : {3, 2, 1}) {
        SCOPED_TRACE(display);
        while (row->selectedDisplayLevel() > display) row->_buttonLeft->Press();
        ASSERT_EQ(row->selectedDisplayLevel(), display);
        EXPECT_EQ(farm->_goSpeaker->activeSelf(), display > 1);
        EXPECT_EQ(farm->_imageSpeaker->gameObject()->activeSelf(), display > 1);
    }
    // From 1 back to 2: the speaker must return, with the picture of level 2.
    row->_buttonRight->Press();
    EXPECT_TRUE(farm->_goSpeaker->activeSelf());
    EXPECT_EQ(farm->_imageSpeaker->sprite(), Art(E_Equipment::SPEAKER, 2));
}

TEST_F(Upgrades, AnUpgradeWithExactlyThePriceSpendsEveryCoinAndOneCoinLessSpendsNone) {
    Equipment(E_Equipment::WATER).Upgrade();  // level 2: the next upgrade gives three pips
    // A row holds the price and the cat for leaving its level, so WATER_2 pays for the step from 2
    // to 3, and WATER_3 is what the row shows afterwards.
    const Table_EquipmentRow& water2 = TableRow("WATER_2");
    const Table_EquipmentRow& water3 = TableRow("WATER_3");
    // Without this cat the row would show the lock in place of the price and could not be bought.
    Collect(water2.required_cat);

    // One coin short: the notice, and nothing changes.
    SetCoins(water2.price - 1);
    OpenPopup();
    UpgradeElement* row = Row(E_Equipment::WATER);
    row->_buttonUpgrade->Press();
    Settle();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->textTitle->text(), "Not Enough NyangCoins");
    // The click of the button comes first, then the opening sound of the notice; no sound of
    // success may follow.
    EXPECT_EQ(clicks, (std::vector<std::string>{"button", "sfx_ui_popup_open"}));
    EXPECT_EQ(record->nyangCoin(), water2.price - 1);
    EXPECT_EQ(Equipment(E_Equipment::WATER).level, 2);
    EXPECT_FALSE(Showing<PopupUpgradeSuccess>());
    Dialog()->buttonOne->Press();

    // Exactly the price.
    SetCoins(water2.price);
    // The coins were changed behind the open popup, so its coin display is refreshed by hand
    // before the purchase.
    popup->SetTopCoin();
    // Forgets the sounds of the failed attempt, so the count below belongs to the successful one.
    device->ClearPlayed();
    row->_buttonUpgrade->Press();
    Run(0.1);
    EXPECT_EQ(record->nyangCoin(), 0);
    // The popup's own counter and the lobby's counter behind it are separate texts, and both must
    // drop to 0.
    EXPECT_EQ(popup->_coinTop->_textCoin->text(), "0");
    EXPECT_EQ(lobby->_textNyangCoin->text(), "0");
    EXPECT_EQ(StartsOf("sfx_level_up"), 1);
    EXPECT_EQ(Equipment(E_Equipment::WATER).level, 3);
    // An upgrade also moves the display level up, so the new piece is seen at once.
    EXPECT_EQ(Equipment(E_Equipment::WATER).displayLevel, 3);
    ASSERT_TRUE(Showing<PopupUpgradeSuccess>());
    auto* success = PopupManager::Instance()->Get<PopupUpgradeSuccess>();
    EXPECT_EQ(PipsShown(success->_arrGoCircle), 3);
    EXPECT_EQ(success->_textLevel->text(), "Lv.3");
    // The thumbnails are indexed by the enum like the rows; just the upgraded piece may show its
    // own.
    for (E_Equipment e : {E_Equipment::SPEAKER, E_Equipment::WATER, E_Equipment::FENCE})
        EXPECT_EQ(success->_arrGoThumb[static_cast<size_t>(e)]->activeSelf(), e == E_Equipment::WATER);
    EXPECT_EQ(success->_arrImageThumb[1]->sprite(), Art(E_Equipment::WATER, 3));
    // The row moved on to the next level: its required cat is not collected yet.
    EXPECT_EQ(row->row(), &water3);
    EXPECT_EQ(row->selectedDisplayLevel(), 3);
    EXPECT_TRUE(Visible(row->_buttonLock));
    EXPECT_FALSE(Visible(row->_buttonUpgrade));
    EXPECT_EQ(farm->_imageWater->sprite(), Art(E_Equipment::WATER, 3));

    success->_buttonApply->Press();
    // Checked without Settle: the success notice has to be gone as soon as the button is pressed,
    // leaving the upgrade popup open.
    EXPECT_FALSE(Showing<PopupUpgradeSuccess>());
    EXPECT_TRUE(Showing<PopupUpgrade>());
}

// Level 4 is the top. The mark depends on the level owned, so lowering the display level must not
// bring back a lock or a price.
TEST_F(Upgrades, TheTopLevelShowsItsMarkAtEveryDisplayLevelAndNeverALockOrAPrice) {
    for (int i = 0; i < 3; ++i) Equipment(E_Equipment::FENCE).Upgrade();
    // Without the cats first, since collecting cannot be taken back within the test.
    for (bool collected : {false, true}) {
        if (collected)
            for (const char* id : {"FENCE_1", "FENCE_2", "FENCE_3"}) Collect(TableRow(id).required_cat);
        for (int display = 4; display >= 1; --display) {
            SCOPED_TRACE(std::to_string(display) + (collected ? " collected" : ""));
            // Written to the record before opening, because the row takes its display level from
            // there.
            Equipment(E_Equipment::FENCE).displayLevel = display;
            OpenPopup();
            UpgradeElement* row = Row(E_Equipment::FENCE);
            EXPECT_EQ(row->selectedDisplayLevel(), display);
            EXPECT_TRUE(Visible(row->_goMaxLevel));
            EXPECT_FALSE(Visible(row->_buttonLock));
            EXPECT_FALSE(Visible(row->_buttonUpgrade));
            // Even a stray press changes nothing at the top.
            SetCoins(100000);
            // The button is hidden, so the handler is called directly. With 100000 coins at hand,
            // a lack of money cannot be the reason that nothing is spent.
            row->OnClickUpgrade();
            EXPECT_EQ(record->nyangCoin(), 100000);
            EXPECT_EQ(Equipment(E_Equipment::FENCE).level, 4);
            PopupManager::Instance()->HideAll();
        }
    }
}

// A lock press opens the condition popup over the upgrade popup, and its button closes that one
// alone.
TEST_F(Upgrades, TheLockOpensTheConditionNamingTheCatWithItsPictures) {
    OpenPopup();
    Row(E_Equipment::FENCE)->_buttonLock->Press();
    Settle();
    ASSERT_TRUE(Showing<PopupUpgradeCondition>());
    auto* condition = PopupManager::Instance()->Get<PopupUpgradeCondition>();
    const std::string cat = TableRow("FENCE_1").required_cat;  // "OWO-05"
    EXPECT_EQ(condition->_textCatId->text(), cat);
    // The 5 matches the number at the end of the id "OWO-05". If FENCE_1 gets another required cat
    // in the table, both picture numbers here must change with it.
    EXPECT_EQ(condition->_imageFace->sprite(), CommonResource::Instance()->GetCatFace(5));
    EXPECT_EQ(condition->_imageBody->sprite(), CommonResource::Instance()->GetCatBody(5));
    EXPECT_EQ(StartsOf("sfx_ui_popup_open"), 1) << "only the popup's own sound";
    EXPECT_EQ(StartsOf("button"), 0);
    condition->_buttonApply->Press();
    Settle();
    EXPECT_FALSE(Showing<PopupUpgradeCondition>());
    EXPECT_TRUE(Showing<PopupUpgrade>());
}

TEST_F(Upgrades, TheLobbysUpgradeButtonOpensThePopup) {
    lobby->_buttonUpgrade->Press();
    Settle();
    EXPECT_TRUE(Showing<PopupUpgrade>());
    // The lobby opened the popup here and not OpenPopup, so the pointer is fetched from the
    // manager.
    popup = PopupManager::Instance()->Get<PopupUpgrade>();
    popup->_buttonX->Press();
    Settle();
    EXPECT_FALSE(Showing<PopupUpgrade>());
}

}  // namespace
}  // namespace Velqua::Test
