// The flower pot and the growing cat: the height text, taps, the scroll bounds, the
// restart of a tall cat, the harvest sequence's timing and the step's waiting text.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessDisplay.h"
#include "engine/util/Random.h"
#include "game/effects/EffectManager.h"
#include "game/garden/CatFlower.h"
#include "game/garden/CatFlowerState.h"
#include "game/garden/FarmFlowerPot.h"
#include "game/garden/FarmFlowerPotBuilder.h"
#include "game/screens/PopupResult.h"
#include "game/screens/PopupSelectSeed.h"
#include "game/shell/GameConfig.h"
#include "game/ui/LocalText.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"
#include "tests/support/GardenFixture.h"

namespace Velqua::Test {
namespace {

class FlowerPot : public GardenFixture {
protected:
    void SetUp() override {
        GardenFixture::SetUp();
        pot = FarmFlowerPotBuilder::Build(canvas);
        cat = pot->CatFlower();
        sceneScrollHeight = cat->CAT_MIN_HEIGHT_FOR_MOVE;
        // The scroll arithmetic is checked with the class's own default.
        cat->CAT_MIN_HEIGHT_FOR_MOVE = CatFlower().CAT_MIN_HEIGHT_FOR_MOVE;
    }
    // A grown cat of the first kind at the given step and growth, started on the pot.
    void Grow(int step, int growTall) {
        record->SetGrowCat("OWO-01");
        record->SetGrowStepTimer(step);
        record->catGrowTall = growTall;
        pot->Initialize();
    }
    int ActiveTallPlus() const {
        int n = 0;
        for (const auto& h : EffectManager::Instance()->common()->tallPlusPool())
            if (h && h->gameObject()->activeSelf()) ++n;
        return n;
    }
    float CatY() const { return cat->_rtCat->transform().localPosition().y; }
    float BgY() const { return cat->_rtBg->transform().localPosition().y; }

    FarmFlowerPot* pot = nullptr;
    CatFlower* cat = nullptr;
    float sceneScrollHeight = 0;
};

TEST(HeightText, MetresAndCentimetres) {
    struct Case {
        float height;
        const char* text;
    } cases[] = {
        {100, "1m "},
        {250, "2m 50cm"},
        {99, "99cm"},
        {300, "3m "},
        {1, "1cm"},
        {1205, "12m 5cm"},
        // Centimetres round half to even.
        {150.5f, "1m 50cm"},
        {151.5f, "1m 52cm"},
    };
    for (const Case& c : cases) EXPECT_EQ(CatFlower::GetMeter(c.height), c.text) << c.height;
}

// Whichever cat grows, its body keeps the pot's size and nine-slice, so only the rows
// between the shoulders and the front paws stretch with the height.
TEST_F(FlowerPot, EveryCatsBodyKeepsThePotsNineSlice) {
    const Engine::Sprite built = cat->_imgBody->sprite();
    ASSERT_FALSE(built.border().empty());
    record->SetGrowCat("OWO-40");
    record->SetGrowStepTimer(2);
    record->catGrowTall = 900;
    pot->Initialize();
    const Engine::Sprite& shown = cat->_imgBody->sprite();
    EXPECT_EQ(shown.path(), "cats/cat_body_40.svg");
    EXPECT_EQ(shown.border(), built.border());
    EXPECT_EQ(shown.size().x, built.size().x);
    EXPECT_EQ(shown.size().y, built.size().y);
}

TEST_F(FlowerPot, ATapOnASeedDoesNothingAtAll) {
    pot->StartGame();  // a seed: step 0, no cat
    cat->OnClickTouch();
    RunFor(0.3);
    EXPECT_EQ(record->catGrowTall, 0);
    EXPECT_EQ(ActiveTallPlus(), 0);
}

TEST_F(FlowerPot, ATapGrowsTheCatAndTheHeightText) {
    Grow(1, 0);
    cat->OnClickTouch();
    cat->OnClickTouch();
    EXPECT_EQ(record->catGrowTall, 2);
    EXPECT_EQ(pot->_txtTall->text(), "1m 2cm");
    RunFor(0.3);
    EXPECT_FLOAT_EQ(cat->_rtCat->transform().size().y, 102);
}

TEST_F(FlowerPot, AtTheLimitATapStillShowsTheGainButTheHeightStays) {
    Grow(1, 0);
    int limit = static_cast<int>(record->MaxTall());
    ASSERT_GT(limit, 0);
    record->catGrowTall = limit;
    cat->OnClickTouch();
    EXPECT_EQ(record->catGrowTall, limit);
    EXPECT_GE(ActiveTallPlus(), 1);
}

TEST_F(FlowerPot, TheLongGrowthPurchaseMayPassTheLimitByTheLastStep) {
    Grow(1, 0);
    int limit = static_cast<int>(record->MaxTall());
    record->catGrowTall = limit - 1;
    record->isIapLong = true;
    cat->OnClickTouch();
    // The row "iap_long" grows the cat by 3 a tap.
    EXPECT_EQ(record->catGrowTall, limit + 2);
    cat->OnClickTouch();
    EXPECT_EQ(record->catGrowTall, limit + 2);
}

TEST_F(FlowerPot, SomeTapsRaiseAStatByOne) {
    Grow(1, 0);
    record->_maxTall = 100000;
    Engine::Random::Seed(7);
    float before = record->CatFlowerGrowData().GetAllAmount();
    for (int i = 0; i < 400; ++i) cat->OnClickTouch();
    float gained = record->CatFlowerGrowData().GetAllAmount() - before;
    // About one tap in twenty; never more than one point a tap.
    EXPECT_GT(gained, 5);
    EXPECT_LT(gained, 45);
}

TEST_F(FlowerPot, ATallCatRestartsScrolledToItsTopWithTheArrows) {
    Grow(2, 900);  // 1000 cm
    EXPECT_TRUE(cat->arrowsShown());
    EXPECT_FLOAT_EQ(CatY(), -540 - 250);
    EXPECT_FLOAT_EQ(BgY(), -960 - 250);
    EXPECT_FLOAT_EQ(cat->_rtCat->transform().size().y, 1000);
}

// Scrolled to its top, a tall cat's ears stay clear of the gauges above the pot: the
// pot's scene lowers the height from which the cat scrolls so its face fits below them.
TEST_F(FlowerPot, ATallCatsFaceStaysBelowTheGauges) {
    cat->CAT_MIN_HEIGHT_FOR_MOVE = sceneScrollHeight;
    Engine::Camera* camera = Engine::Camera::Find(GameConfig::CAMERA_UI);
    ASSERT_NE(camera, nullptr);
    auto screenTop = [&](Engine::GameObject* go) {
        float top = 1e9f;
        for (Engine::Vector2 c : go->transform().GetWorldCorners())
            top = std::min(top, camera->WorldToScreenPoint({c.x, c.y, 0}).y);
        return top;
    };
    auto screenBottom = [&](Engine::GameObject* go) {
        float bottom = -1e9f;
        for (Engine::Vector2 c : go->transform().GetWorldCorners())
            bottom = std::max(bottom, camera->WorldToScreenPoint({c.x, c.y, 0}).y);
        return bottom;
    };
    float gauges = 0;
    for (Engine::Button* b : {pot->CatFlowerState()->_btnHappiness, pot->CatFlowerState()->_btnFullness,
                              pot->CatFlowerState()->_btnHealth})
        gauges = std::max(gauges, screenBottom(b->gameObject()));
    for (int tall : {800, 2000, 5000}) {
        SCOPED_TRACE(tall);
        Grow(3, tall);
        RunFor(0.3);
        EXPECT_GE(screenTop(cat->_imgFace->gameObject()), gauges);
    }
}

TEST_F(FlowerPot, AShortCatHasNoArrowsAndStandsAtItsPlace) {
    Grow(1, 600);  // 700 cm
    EXPECT_FALSE(cat->arrowsShown());
    EXPECT_FLOAT_EQ(CatY(), -540);
    EXPECT_FLOAT_EQ(BgY(), -960);
}

TEST_F(FlowerPot, ScrollingStopsExactlyAtBothEnds) {
    Grow(2, 900);  // lowest positions -790 and -1210
    auto move = [&](CatFlower::EnumMove m) {
        cat->MoveCat(m);
        RunFor(0.3);
    };
    move(CatFlower::EnumMove::DOWN);
    EXPECT_FLOAT_EQ(CatY(), -690);
    move(CatFlower::EnumMove::DOWN);
    move(CatFlower::EnumMove::DOWN);
    EXPECT_FLOAT_EQ(CatY(), -540);
    EXPECT_FLOAT_EQ(BgY(), -960);
    move(CatFlower::EnumMove::UP);
    EXPECT_FLOAT_EQ(CatY(), -640);
    move(CatFlower::EnumMove::UP);
    move(CatFlower::EnumMove::UP);
    EXPECT_FLOAT_EQ(CatY(), -790);
    EXPECT_FLOAT_EQ(BgY(), -1210);
    move(CatFlower::EnumMove::BOTTOM);
    EXPECT_FLOAT_EQ(CatY(), -540);
    move(CatFlower::EnumMove::TOP);
    EXPECT_FLOAT_EQ(CatY(), -790);
}

TEST_F(FlowerPot, GrowingPastTheScrollHeightJumpsToTheTopAndShowsTheArrows) {
    Grow(2, 660);  // 760 cm: above the scroll height already
    record->_maxTall = 10000;
    cat->MoveCat(CatFlower::EnumMove::BOTTOM);
    RunFor(0.3);
    cat->GrowCat(5);
    EXPECT_TRUE(cat->arrowsShown());
    EXPECT_FLOAT_EQ(CatY(), -540 - (765 - 750));
    // The jump does not stop the growth animation.
    RunFor(0.3);
    EXPECT_FLOAT_EQ(cat->_rtCat->transform().size().y, 765);
}

TEST_F(FlowerPot, TheHarvestIsAskedOnlyAtTheLastStepAndTheResultOpensAfterTheSequence) {
    Grow(2, 10);
    pot->OnClickHarvest();
    EXPECT_FALSE(PopupManager::Instance()->IsShow<PopupCommon>());

    Grow(3, 10);
    pot->OnClickHarvest();
    PopupCommon* dialog = PopupManager::Instance()->Get<PopupCommon>();
    ASSERT_TRUE(PopupManager::Instance()->IsShow<PopupCommon>());
    dialog->buttonRight->Press();
    EXPECT_FALSE(pot->_goButtons->activeSelf());
    // 0.5 s, then the result picture and 1.2 s, then the move to the centre and 1.1 s.
    RunFor(2.7);
    EXPECT_FALSE(PopupManager::Instance()->IsShow<PopupResult>());
    EXPECT_TRUE(cat->_imgLower->gameObject()->activeSelf());
    EXPECT_FALSE(cat->_goPot->activeSelf());
    RunFor(0.15);
    EXPECT_TRUE(PopupManager::Instance()->IsShow<PopupResult>());
    // From the result picture on the cat does not grow.
    int tall = record->catGrowTall;
    cat->OnClickTouch();
    EXPECT_EQ(record->catGrowTall, tall);
}

// A restart between planting and sprouting: the planted seed and its timer are kept, and
// the seed question is not asked again.
TEST_F(FlowerPot, APlantedSeedResumesAfterARestart) {
    for (const char* seed : {"SEED-01", "SEED-02"}) {
        SCOPED_TRACE(seed);
        record->ResetData();
        record->SetSeed(seed);
        record->SetGrowStepTimer(0);
        const Engine::DateTime timer = record->GrowStepTimer();
        Advance(10);  // the game was closed for a while
        pot->Initialize();
        RunFor(0.2);
        EXPECT_FALSE(PopupManager::Instance()->IsShow<PopupSelectSeed>());
        EXPECT_EQ(record->SeedId(), seed);
        EXPECT_EQ(record->GrowStepTimer(), timer);
        EXPECT_TRUE(pot->_btnCoinTree->gameObject()->activeSelf());
    }
}

TEST_F(FlowerPot, AnEmptyPotStillAsksForASeed) {
    record->ResetData();
    pot->Initialize();
    RunFor(0.2);
    EXPECT_TRUE(PopupManager::Instance()->IsShow<PopupSelectSeed>());
}

// A care stat at 0 makes the cat look unhappy; caring for it brings the smile back.
TEST_F(FlowerPot, TheCatLooksUnhappyWhileAStatIsEmpty) {
    Grow(1, 0);
    CatFlowerGrowData& grow = record->CatFlowerGrowData();
    struct Case {
        float happiness, fullness, health;
        bool sad;
    } cases[] = {{0, 0, 0, true}, {50, 50, 0, true}, {50, 50, 50, false}, {100, 0.0f, 100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.happiness) + " " + std::to_string(c.fullness) + " " +
                     std::to_string(c.health));
        grow._happiness = c.happiness;
        grow._fullness = c.fullness;
        grow._health = c.health;
        pot->CatFlowerState()->FillAmountIcons();
        EXPECT_EQ(cat->_goSad->activeSelf(), c.sad);
        EXPECT_EQ(cat->_imgFace->color().b == 1.0f && cat->_imgFace->color().r < 1.0f, c.sad);
    }
}

TEST_F(FlowerPot, TheWaitingTextReadsZeroOnceTheStepHasRunOut) {
    Grow(1, 0);
    pot->CheckRoutine();
    EXPECT_TRUE(pot->_goGrowStateWaiting->activeSelf());
    EXPECT_NE(pot->_txtWaiting->text(), "00:00");
    Advance(ConfigValue("growStep2") + 1);
    pot->CheckRoutine();
    EXPECT_EQ(pot->_txtWaiting->text(), "00:00");

    Grow(3, 0);
    pot->CheckRoutine();
    EXPECT_FALSE(pot->_goGrowStateWaiting->activeSelf());
    EXPECT_TRUE(pot->_goGrowStateHarvest->activeSelf());
    EXPECT_FALSE(pot->_btnAd->gameObject()->activeSelf());
}

TEST_F(FlowerPot, ThePotAdvertShortensTheStepAndCoolsDown) {
    Grow(1, 0);
    Engine::DateTime before = record->GrowStepTimer();
    pot->OnRewardAD();
    // "TimeReduce": 10 minutes off, 20 minutes of cool-down.
    EXPECT_DOUBLE_EQ((before - record->GrowStepTimer()).TotalSeconds(), 600);
    pot->CheckRoutine();
    EXPECT_FALSE(pot->_btnAd->interactable());
    EXPECT_EQ(pot->_txtAd->text(), "20:00");
    Advance(20 * 60 + 1);
    pot->CheckRoutine();
    EXPECT_TRUE(pot->_btnAd->interactable());
}

}  // namespace
}  // namespace Velqua::Test

namespace Velqua::Test {
namespace {

// Draws the pot view of a tall cat scrolled to its top on the headless display: every
// picture the view names loads (an unreadable one is drawn magenta). The picture is kept
// in the build folder for a look.
TEST_F(FlowerPot, ATallCatsViewDrawsWithEveryPicture) {
    Engine::Backend::HeadlessDisplay display(1080, 1920, std::string(VELQUA_BINARY_DIR) + "/packaged");
    ASSERT_TRUE(display.ok());
    display.Install();
    record->SetGrowCat("OWO-57");
    record->SetGrowStepTimer(3);
    record->catGrowTall = 900;
    pot->Initialize();
    pot->CheckRoutine();
    RunFrames(2);
    ASSERT_TRUE(display.SavePNG(std::string(VELQUA_BINARY_DIR) + "/tests/garden_pot_tall.png"));
    int magenta = 0;
    for (int y = 0; y < 1920; y += 4)
        for (int x = 0; x < 1080; x += 4) {
            Engine::Color c = display.PixelAt(x, y);
            if (c.r > 0.95f && c.g < 0.05f && c.b > 0.95f) ++magenta;
        }
    EXPECT_EQ(magenta, 0);
}

TEST_F(FlowerPot, ThePotCatShowsItsNameAndASeedShowsNone) {
    Grow(1, 0);
    EXPECT_TRUE(cat->_goCatName->activeSelf());
    EXPECT_EQ(cat->_txtCatName->text(), LocalText::Get("Cat_Name_01"));
    EXPECT_FALSE(cat->_txtCatName->text().empty());
    record->SetGrowCat("OWO-45");
    cat->ChangeCatFlower();
    EXPECT_EQ(cat->_txtCatName->text(), LocalText::Get("Cat_Name_45"));
    record->SetSeed("SEED-01");
    cat->ChangeSeed();
    EXPECT_FALSE(cat->_goCatName->activeSelf());
}

}  // namespace
}  // namespace Velqua::Test
