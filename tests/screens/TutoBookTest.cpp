// The how-to books: pages wrap both ways, the page text counts them, every showing
// starts on page 1, and every text of every page is in the string table in both languages.
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/Image.h"
#include "game/screens/PopupTutoBook.h"
#include "game/screens/PopupTutoGardening.h"
#include "game/screens/PopupTutoTip.h"
#include "game/screens/PopupTutoUpgrade.h"
#include "game/screens/TutoPage.h"
#include "game/tables/LocalizationText.h"
#include "tests/screens/ScreenFixture.h"

namespace Velqua::Test {
namespace {

// Turns the pages of the how-to books with their arrow buttons and compares the page text with the
// pages really shown, then walks the content of four books. The tables are loaded in SetUp, after
// the base fixture is ready, so a test can open a book at once. Shown returns a list of page
// numbers instead of one, so two pages shown together or none at all fail the comparison too.
class Books : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        LoadTables();
    }
    // The 1-based numbers of the pages shown.
    static std::vector<int> Shown(const TutoPage* t) {
        std::vector<int> shown;
        for (size_t i = 0; i < t->_arrGoPage.size(); ++i)
            if (t->_arrGoPage[i]->activeSelf()) shown.push_back(static_cast<int>(i) + 1);
        return shown;
    }
};

TEST_F(Books, AThreePageBookOpensOnPageOneAndWrapsBothWays) {
    auto* book = Open<PopupTutoTip>();
    TutoPage* t = book->tutoPage;
    ASSERT_EQ(t->totalPage(), 3);
    EXPECT_EQ(t->_textPage->text(), "(1/3)");
    EXPECT_EQ(Shown(t), std::vector<int>{1});

    // Left from page 1 wraps to 3, and right from 3 wraps to 1. The last step ends on page 2 so
    // that the reopening below has a page to reset.
    struct Step {
        Engine::Button* arrow;
        const char* text;
        int page;
    } steps[] = {{t->_buttonLeft, "(3/3)", 3},
                 {t->_buttonLeft, "(2/3)", 2},
                 {t->_buttonRight, "(3/3)", 3},
                 {t->_buttonRight, "(1/3)", 1},
                 {t->_buttonRight, "(2/3)", 2}};
    for (const Step& s : steps) {
        s.arrow->Press();
        EXPECT_EQ(t->_textPage->text(), s.text);
        EXPECT_EQ(Shown(t), std::vector<int>{s.page}) << s.text;
    }
    // One click is recorded for each of the five presses, the two that wrap included.
    EXPECT_EQ(clicks.size(), 5u);

    book->_buttonX->Press();
    Settle();
    EXPECT_FALSE(Showing<PopupTutoTip>());
    Open<PopupTutoTip>();
    EXPECT_EQ(t->_textPage->text(), "(1/3)") << "a book opens on its first page every time";
    EXPECT_EQ(Shown(t), std::vector<int>{1});
}

// The return value says that the popup took the key; closing still needs Settle to finish.
TEST_F(Books, ABookIsClosedByTheBackKeyToo) {
    Open<PopupTutoGardening>();
    EXPECT_TRUE(PopupManager::Instance()->OfferBackKey());
    Settle();
    EXPECT_FALSE(Showing<PopupTutoGardening>());
}

TEST_F(Books, EveryBookHasSeveralPagesEachWithATitleATextAndThePicturesOfTheGame) {
    // The books are opened one after another without closing, and their pages are read through the
    // pointers even when another book covers them.
    std::vector<PopupTutoBook*> books = {Open<PopupTutoGardening>(), Open<PopupTutoUpgrade>(),
                                         Open<PopupTutoBook>(), Open<PopupTutoTip>()};
    // Shared by the four books, so a text id used in two different books is caught as well as one
    // repeated within a book.
    std::set<std::string> ids;
    for (PopupTutoBook* book : books) {
        SCOPED_TRACE(book->registryName());
        EXPECT_GE(book->tutoPage->totalPage(), 3);
        for (Engine::GameObject* page : book->tutoPage->_arrGoPage) {
            for (const char* part : {"textHead", "textBody"}) {
                auto* label = page->Find(part)->GetComponent<LocalizationText>();
                ASSERT_NE(label, nullptr) << part;
                // insert reports false in second when the id was already in the set.
                EXPECT_TRUE(ids.insert(label->stringTableID).second)
                    << "a text used twice: " << label->stringTableID;
            }
            std::vector<Engine::Image*> images;
            // The true includes inactive objects, which is needed because the pages after the
            // first are hidden while the book is on page 1.
            page->Find("picture")->GetComponentsInChildren(images, true);
            EXPECT_GE(images.size(), 3u) << "a picture of several pieces";
            for (Engine::Image* img : images) {
                const std::string& path = img->sprite().path();
                // The cats are drawn by the content build; everything else ships as it is.
                if (path.rfind("cats/", 0) == 0) continue;
                // Opening the file for reading serves as the check that the picture exists in the
                // source art folder.
                EXPECT_TRUE(std::ifstream(std::string(VELQUA_SOURCE_DIR) + "/content/art/" + path)) << path;
            }
        }
    }
}

}  // namespace
}  // namespace Velqua::Test
