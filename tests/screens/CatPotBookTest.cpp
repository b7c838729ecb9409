// The pot book: it opens on the first group with that group's completion, tabs follow the
// table's groups, items lock and open by their harvests, and the detail shows the pot
// cat's best height and harvest count.
#include <gtest/gtest.h>

#include "game/screens/PopupCatBookInfo.h"
#include "game/screens/PopupCatPotBook.h"
#include "tests/screens/ScreenFixture.h"

namespace Velqua::Test {
namespace {

class CatPotBookTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        LoadTables();
    }
    static CatPotBookCollectionItem* Item(PopupCatPotBook* book, int page, const std::string& id) {
        for (CatPotBookCollectionItem* item :
             book->_catPotBookCollections.at(static_cast<size_t>(page))->_items)
            if (item->_id == id) return item;
        ADD_FAILURE() << id << " is not on page " << page;
        return nullptr;
    }
    static bool Active(Engine::GameObject* go) { return go && go->activeSelf(); }
    static std::vector<std::string> GroupIds(int group) {
        return TableManager::Instance()->GetCat_Pot()->GetCatsByGroup(group);
    }
};

TEST_F(CatPotBookTest, OpensOnTheFirstGroupWithItsCompletionAndOneTabPerGroup) {
    // OWO-40 and OWO-45 are group 1's, OWO-46 group 2's.
    record->AddHarvestCount("OWO-40");
    record->AddHarvestCount("OWO-45");
    record->AddHarvestCount("OWO-46");
    auto* book = PopupManager::Instance()->Show<PopupCatPotBook>();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(clicks.back(), "button") << "opening runs the first tab's click";
    Settle();
    ASSERT_EQ(book->_btnCatTaps.size(), 3u) << "the table has three groups";
    EXPECT_EQ(book->index(), 0);
    const int total = static_cast<int>(GroupIds(1).size());
    EXPECT_EQ(book->_txtProgress->text(), "Complete 2/" + std::to_string(total));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Active(book->_goCatOnTaps[i]), i == 0) << i;
        EXPECT_EQ(Active(book->_goCatOffTaps[i]), i != 0) << i;
        EXPECT_EQ(Active(book->_catPotBookCollections[i]->gameObject()), i == 0) << i;
        EXPECT_EQ(book->_catPotBookCollections[i]->_items.size(), GroupIds(static_cast<int>(i) + 1).size());
    }

    book->_btnCatTaps[1]->Press();
    EXPECT_EQ(book->index(), 1);
    EXPECT_TRUE(Active(book->_goCatOnTaps[1]));
    EXPECT_FALSE(Active(book->_goCatOnTaps[0]));
    EXPECT_FALSE(Active(book->_catPotBookCollections[0]->gameObject()));
    EXPECT_TRUE(Active(book->_catPotBookCollections[1]->gameObject()));
    EXPECT_EQ(book->_txtProgress->text(), "Complete 1/" + std::to_string(GroupIds(2).size()));
}

TEST_F(CatPotBookTest, ItemsLockOpenAndShowNewByTheirHarvestsAndStage) {
    record->AddHarvestCount("OWO-40");
    record->SetBestTall("OWO-40", 215);
    record->AddHarvestCount("OWO-40");
    auto* book = Open<PopupCatPotBook>();
    struct Case {
        const char* id;  // OWO-31 grows on (stage 2), the others are final cats (stage 3)
        bool lock, newBadge;
    } cases[] = {{"OWO-40", false, true}, {"OWO-41", true, false}, {"OWO-31", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CatPotBookCollectionItem* item = Item(book, 0, c.id);
        EXPECT_EQ(Active(item->_goLock), c.lock);
        EXPECT_EQ(Active(item->_goNew), c.newBadge);
        EXPECT_EQ(item->_imgFace->sprite().name(), "cat_face_" + std::string(c.id).substr(4) + ".svg");
    }
    // Stars by rarity: OWO-40 has one, OWO-45 three.
    EXPECT_TRUE(Active(Item(book, 0, "OWO-40")->_goStars[0]));
    EXPECT_FALSE(Active(Item(book, 0, "OWO-40")->_goStars[1]));
    EXPECT_TRUE(Active(Item(book, 0, "OWO-45")->_goStars[2]));

    // A cat never harvested opens nothing.
    Item(book, 0, "OWO-41")->OnClickDetailView();
    Settle();
    EXPECT_FALSE(Showing<PopupCatBookInfo>());

    // A harvested one opens its detail and loses its NEW badge.
    Item(book, 0, "OWO-40")->_btnDetailView->Press();
    Settle();
    ASSERT_TRUE(Showing<PopupCatBookInfo>());
    auto* info = PopupManager::Instance()->Get<PopupCatBookInfo>();
    EXPECT_EQ(info->_textCatId->text(), "OWO-40");
    EXPECT_EQ(info->_textCollectCount->text(), "2");
    EXPECT_EQ(info->_textMaxTall->text(), "2m 15cm");
    EXPECT_EQ(info->_textNyangCoin->text(), "25");
    EXPECT_TRUE(Active(info->_arrGoRarity[0]));
    EXPECT_FALSE(Active(info->_arrGoRarity[1]));
    EXPECT_FALSE(Active(Item(book, 0, "OWO-40")->_goNew));
    EXPECT_FALSE(record->GetCatNew("OWO-40"));
    info->_buttonX->Press();
    Settle();
    book->OnClickTap(0);
    EXPECT_FALSE(Active(Item(book, 0, "OWO-40")->_goNew)) << "viewed once, for good";
}

}  // namespace
}  // namespace Velqua::Test
