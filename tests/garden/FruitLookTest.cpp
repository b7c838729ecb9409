// What a fruit looks like: the face of its own slot's cat, the same on its shadow, a
// glow behind the rare cats only, and the book's drawing of any cat, dark while locked.
#include <gtest/gtest.h>

#include "tests/garden/CoinTreeFixture.h"

namespace Velqua::Test {
namespace {

class FruitLookTest : public CoinTreeFixture {
protected:
    static std::string Face(CoinFruit* f) { return f->_imageFace->sprite().name(); }
    static bool Glows(CoinFruit* f) { return f->_goRare->activeSelf(); }
};

TEST_F(FruitLookTest, EachFruitShowsItsOwnCatAndOnlyRareCatsGlow) {
    // Rarity in the cat table: OWO-05 1, OWO-06 2, OWO-23 3.
    struct Case {
        int slot;
        const char* cat;
        const char* face;
        bool glow;
    } cases[] = {{0, "OWO-05", "cat_face_05.svg", false},
                 {1, "OWO-06", "cat_face_06.svg", true},
                 {2, "OWO-23", "cat_face_23.svg", true},
                 {3, "OWO-30", "cat_face_30.svg", true},
                 {4, "OWO-01", "cat_face_01.svg", false}};
    for (const Case& c : cases) Hang(c.slot, c.cat);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cat);
        CoinFruit* fruit = tree->GetCatFlowerByIndex(c.slot);
        EXPECT_EQ(Face(fruit), c.face);
        EXPECT_EQ(fruit->_goShadow->GetComponent<Engine::Image>()->sprite().name(), c.face);
        EXPECT_EQ(Glows(fruit), c.glow);
    }
}

TEST_F(FruitLookTest, ANewCatIdRedrawsTheFruitAndAFruitThatGrowsShowsTheCatItDrew) {
    CoinFruit* fruit = Hang(7, "OWO-05");
    fruit->ChangeCatId("OWO-27");
    EXPECT_EQ(Face(fruit), "cat_face_27.svg");
    EXPECT_TRUE(Glows(fruit));
    // Harvested and grown again by the spawn task: it shows the cat its record drew.
    Tap(FruitCentre(7).x, FruitCentre(7).y);
    ASSERT_FALSE(fruit->gameObject()->activeSelf());
    for (int i = 0; i < 29; ++i) Hang(i == 7 ? 29 : i, "OWO-02");
    tree->SpawnCatFlower();
    ASSERT_TRUE(fruit->gameObject()->activeSelf());
    const std::string& drawn = record->GetCatFlowerData(7).catId;
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(Face(fruit), "cat_face_" + drawn.substr(4) + ".svg");
}

TEST_F(FruitLookTest, TheBookDrawsAnyCatAndItsDarkShapeWhileLocked) {
    CoinFruit* fruit = tree->GetCatFlowerByIndex(10);
    fruit->ShowInCatBook("OWO-16", false);
    EXPECT_TRUE(fruit->_goDefault->activeSelf());
    EXPECT_FALSE(fruit->_goLock->activeSelf());
    EXPECT_EQ(Face(fruit), "cat_face_16.svg");
    EXPECT_TRUE(Glows(fruit));
    fruit->ShowInCatBook("OWO-09", true);
    EXPECT_FALSE(fruit->_goDefault->activeSelf());
    EXPECT_TRUE(fruit->_goLock->activeSelf());
    EXPECT_EQ(fruit->_imageFaceLock->sprite().name(), "cat_face_09.svg");
    EXPECT_FALSE(Glows(fruit)) << "a locked cat gives nothing away";
    EXPECT_FALSE(fruit->_goShadow->activeSelf());
}

}  // namespace
}  // namespace Velqua::Test
