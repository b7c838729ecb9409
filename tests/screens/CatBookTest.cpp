// The cat book: medals at their thresholds, what an entry shows and opens for each mix of
// unlocked and discovered, the NEW badge cleared for good, the wrapping pages and the
// colours of the requirements.
#include <gtest/gtest.h>

#include "game/garden/CoinFruit.h"
#include "game/save/LocalDataManager.h"
#include "game/screens/PopupCatBook.h"
#include "game/screens/PopupCatBookCondition.h"
#include "game/screens/PopupCatBookInfo.h"
#include "game/screens/PopupCatBookUndiscovered.h"
#include "game/ui/LocalText.h"
#include "tests/screens/ScreenFixture.h"

namespace Velqua::Test {
namespace {

// Puts harvest counts and equipment levels into the player's record, opens the cat book or one of
// its small popups, and reads the widgets back. The record is written before the popup is opened
// or given its cat, because the checks expect what it held at that moment. Entries are found by
// cat id on the page now shown, so a test turns the page before it asks for a cat further on. The
// recorded clicks and the popups then showing tell what a press did.
class CatBookTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        LoadTables();
    }
    void Collect(const std::string& id, int count) { record->GetCatCollectData(id).count = count; }
    // A null object counts as inactive, so an expected false does not prove that the object
    // exists. The flag is the object's own and takes no account of its parents.
    static bool Active(Engine::GameObject* go) { return go && go->activeSelf(); }
    // The entry of the open book that shows the cat.
    static CatBookElement* EntryOf(PopupCatBook* book, const std::string& id) {
        for (CatBookElement* e : book->_arrCatBook)
            if (e->strCatId() == id) return e;
        ADD_FAILURE() << id << " is not on the page";
        return nullptr;
    }
    static std::string FaceOf(CatBookElement* e) { return e->_catFlower->_imageFace->sprite().name(); }
};

// The cases sit on both sides of each threshold, and 31 checks that nothing is lost past the last
// one. Medals add up: at 20 harvests silver joins bronze while gold stays hidden.
TEST_F(CatBookTest, MedalsComeAtTenTwentyAndThirtyHarvests) {
    // Each case: harvests and whether gold, silver and bronze show.
    struct Case {
        int count;
        bool gold, silver, bronze;
    } cases[] = {{0, false, false, false}, {9, false, false, false}, {10, false, false, true},
                 {19, false, false, true}, {20, false, true, true},  {29, false, true, true},
                 {30, true, true, true},   {31, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Collect("OWO-03", c.count);
        auto* book = Open<PopupCatBook>();
        CatBookElement* e = EntryOf(book, "OWO-03");
        // The medal array runs from the highest threshold down: 0 is gold, 1 silver, 2 bronze, so
        // the first medal earned is the last in it.
        EXPECT_EQ(Active(e->_arrGoMedal[0]), c.gold);
        EXPECT_EQ(Active(e->_arrGoMedal[1]), c.silver);
        EXPECT_EQ(Active(e->_arrGoMedal[2]), c.bronze);
        PopupManager::Instance()->HideAll();
    }
}

TEST_F(CatBookTest, EachMixOfUnlockedAndDiscoveredShowsAndOpensItsOwnThing) {
    // A fresh player's equipment is at level 1: OWO-01 and OWO-02 need nothing more, OWO-07
    // and OWO-08 need the speaker at level 2 (page 2).
    Collect("OWO-01", 3);
    // Harvested twice although the speaker is still below level 2. The harvests lift the lock and
    // the silhouette, yet the name stays hidden and a tap gives the undiscovered notice.
    Collect("OWO-07", 2);
    const std::string notFound = LocalText::Get("Not Found");
    struct Case {
        const char* id;
        int page;
        bool lock, newBadge, silhouette;
        std::string name;
        std::function<bool()> opened;
        const char* opens;
    } cases[] = {
        {"OWO-01", 1, false, true, false, "Mochi", [] { return Showing<PopupCatBookInfo>(); }, "the detail"},
        {"OWO-02", 1, false, false, true, notFound, [] { return Showing<PopupCatBookUndiscovered>(); },
         "the undiscovered notice"},
        {"OWO-07", 2, false, false, false, notFound, [] { return Showing<PopupCatBookUndiscovered>(); },
         "the undiscovered notice"},
        {"OWO-08", 2, true, false, true, "", [] { return Showing<PopupCatBookCondition>(); },
         "the requirements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto* book = Open<PopupCatBook>();
        // One step right reaches page 2 because an opened book starts at page 1. The fourth case
        // relies on this, as the third left the book on page 2.
        if (c.page == 2) book->OnClickRight();
        CatBookElement* e = EntryOf(book, c.id);
        EXPECT_EQ(Active(e->_goLock), c.lock);
        EXPECT_EQ(Active(e->_goNew), c.newBadge);
        EXPECT_EQ(e->_textId->text(), c.id);
        EXPECT_EQ(e->_textName->text(), c.name);
        EXPECT_EQ(Active(e->_catFlower->_goLock), c.silhouette);
        EXPECT_EQ(Active(e->_catFlower->_goDefault), !c.silhouette);
        // Dropping the first four characters leaves the number: OWO-07 expects cat_face_07.svg. A
        // silhouette is expected to hold its own cat's face as well.
        EXPECT_EQ(FaceOf(e), "cat_face_" + std::string(c.id).substr(4) + ".svg")
            << "the entry draws its own cat";

        // Turning the page records a click too; without this the first click checked below could
        // be that one instead of the tap's.
        clicks.clear();
        e->_button->Press();
        Settle();
        EXPECT_TRUE(c.opened()) << "a tap opens " << c.opens;
        EXPECT_EQ(clicks.front(), "button");
        PopupManager::Instance()->HideAll();
    }
}

TEST_F(CatBookTest, TheDetailFromTheBookShowsTheTreeHarvestsAndClearsNewForGood) {
    Collect("OWO-05", 12);
    auto* book = Open<PopupCatBook>();
    CatBookElement* e = EntryOf(book, "OWO-05");
    // Without a badge at the start, its absence later would prove nothing, so the test stops here.
    ASSERT_TRUE(Active(e->_goNew));
    e->_button->Press();
    Settle();
    auto* info = PopupManager::Instance()->Get<PopupCatBookInfo>();
    EXPECT_EQ(info->_textCatId->text(), "OWO-05");
    EXPECT_EQ(info->_textCollectCount->text(), "12") << "the count the book's medals are earned by";
    // The entry is the one found before the tap, so its badge must go without the book being
    // reopened.
    EXPECT_FALSE(Active(e->_goNew));
    PopupManager::Instance()->HideAll();

    // Saved and read back: the badge stays away.
    record->Save();
    auto loaded = std::make_shared<CommonData>();
    ASSERT_TRUE(LocalDataManager::Instance().Open(*loaded));
    loaded->Initialize();
    // The loaded record has to replace the old one before the book opens, and the fixture's plain
    // pointer has to follow it, or the checks would read the data from before the save.
    UserData::Instance().SetCommonData(loaded);
    record = loaded.get();
    book = Open<PopupCatBook>();
    EXPECT_FALSE(Active(EntryOf(book, "OWO-05")->_goNew));
    EXPECT_EQ(record->GetCatCollectData("OWO-05").count, 12);
}

// Thirty cats at six a page make five pages, and page n begins at cat 6 * (n - 1) + 1, so page 5
// begins at 25.
TEST_F(CatBookTest, PagesWrapAroundAndEachShowsSixConsecutiveCats) {
    auto* book = Open<PopupCatBook>();
    auto ids = [&] {
        std::vector<std::string> out;
        for (CatBookElement* e : book->_arrCatBook) out.push_back(e->strCatId());
        return out;
    };
    EXPECT_EQ(book->currentPage(), 1);
    EXPECT_EQ(book->_textPage->text(), "(1/5)");
    EXPECT_EQ(ids().front(), "OWO-01");
    book->OnClickLeft();
    EXPECT_EQ(book->currentPage(), 5);
    EXPECT_EQ(book->_textPage->text(), "(5/5)");
    EXPECT_EQ(ids(), (std::vector<std::string>{"OWO-25", "OWO-26", "OWO-27", "OWO-28", "OWO-29", "OWO-30"}));
    book->OnClickRight();
    EXPECT_EQ(book->currentPage(), 1);
    EXPECT_EQ(ids(), (std::vector<std::string>{"OWO-01", "OWO-02", "OWO-03", "OWO-04", "OWO-05", "OWO-06"}));
    book->OnClickRight();
    EXPECT_EQ(ids().front(), "OWO-07");
    EXPECT_EQ(clicks, (std::vector<std::string>{"button", "button", "button"}));
}

TEST_F(CatBookTest, TheCompletionCountsTheTreeCatsHarvestedAtLeastOnce) {
    Collect("OWO-01", 1);
    Collect("OWO-30", 40);
    Collect("OWO-02", 0);  // looked at, never harvested
    auto* book = Open<PopupCatBook>();
    EXPECT_EQ(book->_textComplete->text(), "Collected 2/30");
}

TEST_F(CatBookTest, RequirementsAreRedWithACrossBelowTheLevelAndGreenWithATickAtIt) {
    // OWO-18 needs the speaker at 1, the water at 3 and the fence at 1.
    record->GetEquipmentData(E_Equipment::WATER)->level = 2;
    auto* p = Open<PopupCatBookCondition>();
    p->SetData("OWO-18");
    const size_t speaker = 0, water = 1;
    EXPECT_EQ(p->_arrTextLevel[water]->text(), "<color=#E04245>Lv.3</color>");
    EXPECT_TRUE(Active(p->_arrGoCheckX[water]));
    EXPECT_FALSE(Active(p->_arrGoCheckV[water]));
    EXPECT_TRUE(p->_arrImageThumb[water]->gameObject()->activeSelf());
    // The picture is named after the level required, 3, not the player's level 2.
    EXPECT_EQ(p->_arrImageThumb[water]->sprite().name(), "water_3.svg");
    EXPECT_EQ(p->_arrTextLevel[speaker]->text(), "<color=#489B46>Lv.1</color>");
    EXPECT_TRUE(Active(p->_arrGoCheckV[speaker]));
    EXPECT_FALSE(Active(p->_arrGoCheckX[speaker]));
    EXPECT_FALSE(p->_arrImageThumb[speaker]->gameObject()->activeSelf()) << "level 1 needs no picture";
    EXPECT_EQ(p->_imageFace->sprite().name(), "cat_face_18.svg");
    EXPECT_EQ(p->_imageBody->sprite().name(), "cat_body_18.svg");

    // Reaching the level turns the line green.
    record->GetEquipmentData(E_Equipment::WATER)->level = 3;
    p->SetData("OWO-18");
    EXPECT_EQ(p->_arrTextLevel[water]->text(), "<color=#489B46>Lv.3</color>");
    EXPECT_TRUE(Active(p->_arrGoCheckV[water]));
    EXPECT_FALSE(Active(p->_arrGoCheckX[water]));
    // The picture depends on the level asked for, so it stays when the requirement is met.
    EXPECT_TRUE(p->_arrImageThumb[water]->gameObject()->activeSelf());
}

TEST_F(CatBookTest, BothButtonsOfTheSmallPopupsClickAndClose) {
    for (int which = 0; which < 2; ++which) {
        auto* condition = Open<PopupCatBookCondition>();
        (which == 0 ? condition->_buttonX : condition->_buttonApply)->Press();
        Settle();
        EXPECT_FALSE(Showing<PopupCatBookCondition>());
        auto* undiscovered = Open<PopupCatBookUndiscovered>();
        (which == 0 ? undiscovered->_buttonX : undiscovered->_buttonApply)->Press();
        Settle();
        EXPECT_FALSE(Showing<PopupCatBookUndiscovered>());
        // Two presses but one entry: the list is expected to start afresh with each opened popup,
        // so it holds the last press alone.
        EXPECT_EQ(clicks, std::vector<std::string>{"button"});
    }
}

}  // namespace
}  // namespace Velqua::Test
