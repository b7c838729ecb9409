// The farm view: how it is built and laid out, switching to and from the pot, the food
// display and watcher, the equipment and the perk marker, and a bad tree picture.
#include <gtest/gtest.h>

#include <cmath>

#include "backends/headless/HeadlessDisplay.h"
#include "engine/util/CompositeFormat.h"
#include "game/garden/CoinTreeStat.h"
#include "game/garden/Food.h"
#include "game/garden/HarvestDragger.h"
#include "game/shell/CommonResource.h"
#include "game/timers/TimerManager.h"
#include "game/ui/LocalText.h"
#include "tests/garden/CoinTreeFixture.h"

namespace Velqua::Test {
namespace {

// Stands in for the pot and counts the calls the farm makes on it. Both overrides still forward to
// the base, so IsShowSelf keeps giving the real state.
class PotView : public DisplayBehaviour {
public:
    int shows = 0, hides = 0;
    void Show() override {
        ++shows;
        DisplayBehaviour::Show();
    }
    void Hide() override {
        ++hides;
        DisplayBehaviour::Hide();
    }
};

class FarmTest : public CoinTreeFixture {
protected:
    // The clip the music player is playing now, or an empty string when it is stopped or has no
    // clip.
    std::string Music() {
        Engine::AudioSource* s = SoundManager::Instance()->bgm()->soundPlayer()->audioSource();
        return s->isPlaying() && s->clip() ? s->clip()->name() : "";
    }
    // An object's rectangle on the screen (design pixels, y down).
    Engine::Rect ScreenRect(const Engine::GameObject* go) const {
        // The corners are projected first and the box is taken afterwards, because the screen's y
        // runs down: the top corner in the world has the smallest y here.
        auto corners = go->transform().GetWorldCorners();
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (Engine::Vector2 c : corners) {
            Engine::Vector2 s = camera->WorldToScreenPoint({c.x, c.y, 0});
            minX = std::min(minX, s.x);
            maxX = std::max(maxX, s.x);
            minY = std::min(minY, s.y);
            maxY = std::max(maxY, s.y);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }
    // The comparisons are strict, so rectangles that only share an edge do not overlap: one ending
    // at x = 10 and one starting at x = 10 are apart.
    static bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    }
    // Searches the whole tree under the farm. A missing name is reported without ending the test,
    // so a loop over names reports each one that is gone.
    Engine::GameObject* Part(const char* name) const {
        Engine::GameObject* go = farm->gameObject()->FindDeep(name);
        EXPECT_NE(go, nullptr) << name;
        return go;
    }
};

TEST_F(FarmTest, EveryPartIsReachedByItsNameUnderFarm) {
    EXPECT_EQ(farm->gameObject()->name(), "Farm");
    EXPECT_EQ(farm->gameObject()->parent(), lobby);
    for (const char* name : {"harvestDragger", "tree",
                             "transCatBox",    "transCoinEffectPosition",
                             "imageSpeaker",   "imageWater",
                             "imageFence",     "goFood",
                             "imageFood",      "textFoodTime",
                             "goNoFood",       "goFlowerBottle",
                             "goSpeaker",      "goInfiniteRarePlus",
                             "btnMain",        "coinTreeStat",
                             "txtMakingSec",   "txtDecreaseSec",
                             "txtUpgradeCoin", "btnUpgrade",
                             "goContainer"})
        Part(name);
    EXPECT_FALSE(farm->_goFlowerBottle->activeSelf()) << "hidden when made";
    EXPECT_NE(lobby->Find("food"), nullptr) << "the food watcher lives beside the farm";
    // The farm fills the lobby, which the fixture stretches over the whole canvas.
    EXPECT_EQ(ScreenRect(farm->gameObject()).width, 1080);
    EXPECT_EQ(ScreenRect(farm->gameObject()).height, 1920);
}

TEST_F(FarmTest, ControlsStayOutOfTheLobbyBandsAndTheAdvertSpotAndDoNotOverlap) {
    // The advert covers x 800 to 1040 and y 200 to 330.
    const Engine::Rect advert{800, 200, 240, 130};
    std::vector<Engine::GameObject*> controls = {Part("btnMain"), Part("btnUpgrade"), Part("harvestDragger"),
                                                 Part("coinTreeStat")};
    for (Engine::GameObject* go : controls) {
        Engine::Rect r = ScreenRect(go);
        SCOPED_TRACE(go->name());
        // The lobby's bands take 180 pixels at the top and 180 at the foot: 1920 - 180 = 1740.
        EXPECT_GE(r.yMin(), 180);
        EXPECT_LE(r.yMax(), 1740);
        EXPECT_GE(r.xMin(), 0);
        EXPECT_LE(r.xMax(), 1080);
        EXPECT_FALSE(Overlap(r, advert));
    }
    // The top row, the upgrade panel's columns and the pieces at the foot of the tree.
    std::vector<std::vector<const char*>> groups = {
        {"btnMain", "goFood", "goInfiniteRarePlus"},
        {"textSpawnInterval", "txtDecreaseSec", "goContainer"},
        {"txtMakingSec", "txtDecreaseSec", "goContainer"},
        {"imageFence", "imageWater"},
    };
    // Each pair inside a group is compared once. textSpawnInterval and txtMakingSec stand in
    // separate groups, so nothing is demanded of those two against each other.
    for (const auto& group : groups)
        for (size_t i = 0; i < group.size(); ++i)
            for (size_t j = i + 1; j < group.size(); ++j)
                EXPECT_FALSE(Overlap(ScreenRect(Part(group[i])), ScreenRect(Part(group[j]))))
                    << group[i] << " / " << group[j];
    // The food display and the perk marker are not among the controls above, so the advert check
    // is made for the top row here.
    for (const char* name : {"btnMain", "goFood", "goInfiniteRarePlus"})
        EXPECT_FALSE(Overlap(ScreenRect(Part(name)), advert)) << name;
    // Every fruit lies under the dragger, so every fruit can be reached.
    Engine::Rect drag = ScreenRect(Part("harvestDragger"));
    // The tree has 30 slots. Two opposite corners inside the dragger are enough to place the whole
    // upright rectangle inside it.
    for (int i = 0; i < 30; ++i) {
        Engine::Rect r = tree->GetCatFlowerByIndex(i)->hitRect();
        EXPECT_TRUE(drag.Contains({r.xMin(), r.yMin()}) && drag.Contains({r.xMax(), r.yMax()})) << i;
        EXPECT_FALSE(Overlap(r, ScreenRect(Part("coinTreeStat")))) << i;
    }
}

TEST_F(FarmTest, ShowSlidesInFromTwoLobbyWidthsPlaysItsMusicAndHidesThePotAtTheEnd) {
    auto* pot = Engine::GameObject::CreateRect("FarmFlowerPot", lobby, {0, 0})->AddComponent<PotView>();
    RunFrames(1);
    farm->_potView = pot;
    farm->Hide();

    farm->Show();
    EXPECT_TRUE(farm->IsShowSelf());
    EXPECT_EQ(Music(), "bgm_cointree");
    // Checked before a frame has run, so this is the slide's starting point: 2 * 1080 = 2160 to
    // the right.
    EXPECT_NEAR(farm->transform().position().x, 2 * 1080, 0.01);
    EXPECT_EQ(farm->transform().position().y, 0);
    RunFor(0.15);
    float x = farm->transform().position().x;
    EXPECT_GT(x, 0);
    // Out-quart leaves (1 - 0.5)^4 = 0.0625 of the way at half time, about 135 of the 2160 pixels,
    // well below the bound of 432.
    EXPECT_LT(x, 2 * 1080 * 0.2f) << "out-quart: most of the way in the first half";
    // The pot stays visible while the farm is still moving over it; hiding it at the start would
    // leave a gap beside the farm.
    EXPECT_EQ(pot->hides, 0);
    RunFor(0.2);
    // An exact comparison: the slide has to finish on its end value and not merely near it.
    EXPECT_EQ(farm->transform().position().x, 0);
    EXPECT_EQ(pot->hides, 1);

    farm->OnClickMain();
    EXPECT_EQ(StartsOf("button"), 1);
    // The pot comes back as soon as the button is pressed, so that it is already there when the
    // farm slides off it.
    EXPECT_EQ(pot->shows, 1);
    EXPECT_TRUE(farm->IsShowSelf()) << "hidden when the slide ends";
    RunFor(0.35);
    EXPECT_NEAR(farm->transform().position().x, 2 * 1080, 0.01);
    EXPECT_FALSE(farm->IsShowSelf());
}

TEST_F(FarmTest, TheBackButtonIsPressedByATap) {
    farm->Show();
    // The slide in has to be over before the button is measured, otherwise the tap would go to a
    // place the button has already left.
    RunFor(0.35);
    Engine::Rect r = ScreenRect(farm->_btnMain->gameObject());
    Tap(r.center().x, r.center().y);
    EXPECT_TRUE(farm->isSliding());
    RunFor(0.35);
    EXPECT_FALSE(farm->IsShowSelf());
}

TEST_F(FarmTest, GoingBackDuringTheSlideInDoesNotHideThePotAfterwards) {
    auto* pot = Engine::GameObject::CreateRect("FarmFlowerPot", lobby, {0, 0})->AddComponent<PotView>();
    RunFrames(1);
    farm->_potView = pot;
    farm->Show();
    RunFor(0.1);
    farm->OnClickMain();
    farm->Show();  // and in again before the way out ended
    RunFor(0.5);
    EXPECT_TRUE(farm->IsShowSelf());
    EXPECT_EQ(farm->transform().position().x, 0);
    // Only the last slide in may hide the pot. The first was cut short by going back; had its
    // ending still run, the count would be 2.
    EXPECT_EQ(pot->hides, 1);
    EXPECT_FALSE(pot->IsShowSelf());
}

TEST_F(FarmTest, TheFoodCountdownShowsTheTimeLeftAndANewFoodStartsWhenItRunsOut) {
    record->SetFoodIndex(0);
    int left = record->GetCoolTime(E_GoalTime::FOOD);
    // The test later moves the clock by left - 3600, which has to be a step forward.
    ASSERT_GT(left, 3600);
    // Just over a second, to let the display refresh. RunFor runs frames without moving the device
    // clock, so the time left is still the same afterwards.
    RunFor(1.05);
    EXPECT_EQ(farm->_textFoodTime->text(), TimerManager::GetRemainShortHHMM(left));
    EXPECT_EQ(farm->_imageFood->sprite().path(),
              CommonResource::Instance()->GetFood(record->foodIndex()).path());
    EXPECT_FALSE(farm->_goNoFood->activeSelf());
    EXPECT_TRUE(farm->_goFood->activeSelf());

    // Leaves exactly one hour on the countdown.
    Advance(left - 3600);
    RunFor(1.05);
    EXPECT_EQ(farm->_textFoodTime->text(), TimerManager::GetRemainShortHHMM(3600));

    // Runs out while the farm is hidden: the watcher still starts the next food.
    farm->Hide();
    // Five seconds past the end of the food.
    Advance(3600 + 5);
    RunFrames(1);
    // The new food has its full time from now on. Counted from the moment the old one ran out, it
    // would have only left - 5.
    EXPECT_EQ(record->GetCoolTime(E_GoalTime::FOOD), left);
    farm->Show();
    RunFor(1.05);
    EXPECT_EQ(farm->_textFoodTime->text(), TimerManager::GetRemainShortHHMM(left));
}

TEST_F(FarmTest, AnEmptyTreeSaysWhenTheNextFruitComes) {
    // Goes over a copy, because harvesting a fruit takes it off the spawned list and would upset a
    // loop over the list itself.
    for (CoinFruit* fruit : std::vector<CoinFruit*>(tree->catFlowerSpawned())) fruit->Harvest();
    ASSERT_EQ(OnTree(), 0);
    RunFor(1.05);
    ASSERT_TRUE(farm->_goNextFruit->activeInHierarchy());
    const int left = tree->SecondsToNextFruit();
    EXPECT_GT(left, 0);
    EXPECT_LE(static_cast<float>(left), record->grassSpawnSec);
    EXPECT_EQ(farm->_txtNextFruit->text(),
              Engine::CompositeFormat(LocalText::Get("Tree_NextFruit"), {TimerManager::GetRemainMMSS(left)}));
    // The comparison above would also pass if the caption had no place for the time, since both
    // sides use the same format; this makes sure the time really appears.
    EXPECT_NE(farm->_txtNextFruit->text().find(TimerManager::GetRemainMMSS(left)), std::string::npos);
    Hang(3);
    RunFor(1.05);
    EXPECT_FALSE(farm->_goNextFruit->activeSelf()) << "hidden while a fruit hangs";
}

TEST_F(FarmTest, EquipmentShowsAboveLevelOneAtItsShownLevel) {
    struct Case {
        E_Equipment kind;
        // A pointer to member lets one loop read each piece's own image from the farm.
        Engine::Image* Farm::*image;
    };
    for (Case c :
         {Case{E_Equipment::SPEAKER, &Farm::_imageSpeaker}, Case{E_Equipment::WATER, &Farm::_imageWater},
          Case{E_Equipment::FENCE, &Farm::_imageFence}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Engine::Image* image = farm->*c.image;
        EXPECT_FALSE(image->gameObject()->activeSelf()) << "level 1 shows nothing";
        EquipmentData* data = record->GetEquipmentData(c.kind);
        // The owned level stays at 4 while the shown level changes, so a picture chosen by the
        // owned level would fail here.
        data->level = 4;
        // The order matters: going from 3 to 1 has to hide an image that was visible, and 4 has to
        // bring it back with another picture.
        for (int level : {3, 1, 4}) {
            data->displayLevel = level;
            farm->SetEquipment(c.kind);
            EXPECT_EQ(image->gameObject()->activeSelf(), level > 1) << level;
            if (level > 1) {
                EXPECT_EQ(image->sprite().path(),
                          CommonResource::Instance()->GetEquipmentSprite(c.kind, level).path());
            }
        }
    }
    // The speaker's own object takes its level as an argument instead of reading the record; the
    // final 1 checks that it is hidden again.
    for (int level : {1, 2, 4, 1}) {
        farm->SetActiveSpeaker(level);
        EXPECT_EQ(farm->_goSpeaker->activeSelf(), level > 1) << level;
    }
}

TEST_F(FarmTest, ThePerkMarkerFollowsThePurchase) {
    EXPECT_FALSE(farm->_goInfiniteRarePlus->activeSelf());
    record->PurchaseRarePlus();
    // The marker is set from the record by this call, which therefore comes after the purchase.
    farm->SetInfiniteRarePlus();
    EXPECT_TRUE(farm->_goInfiniteRarePlus->activeSelf());
}

TEST_F(FarmTest, DestroyingTheFarmStopsItsTasksOnTheShell) {
    size_t running = VelqSDK::Instance()->runner().count();
    // The farm accounts for two running tasks. Fewer than two in all would also make the unsigned
    // running - 2 below wrap round to a huge number.
    ASSERT_GE(running, 2u);
    Engine::GameObject::Destroy(farm->gameObject());
    RunFrames(2);
    EXPECT_EQ(VelqSDK::Instance()->runner().count(), running - 2);
    RunFor(3);  // nothing runs on the gone view
}

// Of the seven lines, three give a slot: the blank one is passed over silently, the carriage
// return after "430 160" does no harm, and "abc", "1 2 3" and "5" are left out with one error
// each.
TEST(TreeSlots, ReadsTwoNumbersALineAndLeavesOutWhatIsNot) {
    // The three errors are expected, so they are kept off the console until the end; the capture
    // still collects them.
    Engine::PlatformLog::SetEcho(false);
    Engine::LogCapture log(Engine::LogLevel::Error);
    auto slots = FarmBuilder::ReadSlots("290 178\n\n430 160\r\nabc\n1 2 3\n5\n570.5 178\n");
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0], Engine::Vector2(290, 178));
    EXPECT_EQ(slots[1], Engine::Vector2(430, 160));
    EXPECT_EQ(slots[2], Engine::Vector2(570.5f, 178));
    EXPECT_EQ(log.Texts().size(), 3u);
    Engine::PlatformLog::SetEcho(true);
}

// Holds back the farm's initialization, so that the test can shorten the list of positions before
// the tree reads it.
class TreeWithoutPositions : public CoinTreeFixture {
protected:
    void SetUp() override {
        initializeFarm = false;
        CoinTreeFixture::SetUp();
    }
};

TEST_F(TreeWithoutPositions, AnIncompleteSetOfSpawnPositionsLeavesTheTreeEmptyAndSaysSo) {
    // One position short of the 30 the tree needs.
    tree->_arrSpawnPosition.resize(29);
    // A fruit already in the record would show on the tree if it were set up in spite of the short
    // list.
    record->GetCatFlowerData(3).SpawnCheat("OWO-03", *record);
    Engine::LogCapture log(Engine::LogLevel::Error);
    farm->Initialize();
    EXPECT_FALSE(log.Texts().empty());
    EXPECT_TRUE(tree->catFlowerPool().empty());
    EXPECT_EQ(OnTree(), 0);
    // With a fruit due each second, three seconds would bring new ones if the tree were still
    // growing them.
    record->grassSpawnSec = 1;
    RunFor(3);
    // The touch, the booster and the immediate blossom each reach for fruits on the tree, so each
    // has to cope with an empty pool.
    tree->CheckHitCat({330, 538});
    tree->SpawnRareByIAPBooster(3, true);
    tree->BlossomImmediately();
    EXPECT_TRUE(record->GetCatFlowerData(3).spawned) << "the record is left alone";
}

// Draws the view with a full tree, the equipment and the perk, writes it next to the test
// binary for a look, and checks that every picture it names could be read.
TEST_F(FarmTest, RendersWithEveryPictureFound) {
    // Reads the pictures from the same packaged folder as the fixture, at the full design size, so
    // that one design pixel is one picture pixel.
    Engine::Backend::HeadlessDisplay display(1080, 1920, std::string(VELQUA_BINARY_DIR) + "/packaged");
    ASSERT_TRUE(display.ok());
    display.Install();
    // Fills all 30 slots, so the picture has no gaps in the tree.
    for (int i = 0; i < 30; ++i) Hang(i);
    for (E_Equipment e : {E_Equipment::SPEAKER, E_Equipment::WATER, E_Equipment::FENCE}) {
        record->GetEquipmentData(e)->level = 3;
        record->GetEquipmentData(e)->displayLevel = 3;
        farm->SetEquipment(e);
    }
    farm->SetActiveSpeaker(3);
    record->PurchaseRarePlus();
    farm->SetInfiniteRarePlus();
    record->SetFoodIndex(0);
    farm->SetFoodTime();
    farm->_coinTreeStat->SetData();
    RunFrames(2);
    const std::string path = std::string(VELQUA_BINARY_DIR) + "/tests/garden_farm.png";
    ASSERT_TRUE(display.SavePNG(path));
    // A picture that cannot be read is drawn magenta.
    int magenta = 0;
    // Every fourth pixel in both directions is enough to find a whole picture drawn magenta, at
    // 270 * 480 samples instead of about two million.
    for (int y = 0; y < 1920; y += 4)
        for (int x = 0; x < 1080; x += 4) {
            Engine::Color c = display.PixelAt(x, y);
            if (c.r > 0.95f && c.g < 0.05f && c.b > 0.95f) ++magenta;
        }
    EXPECT_EQ(magenta, 0);
    // The texts fit their boxes.
    for (Engine::Text* t : {farm->_textFoodTime, farm->_coinTreeStat->_txtMakingSec,
                            farm->_coinTreeStat->_txtDecreaseSec, farm->_coinTreeStat->_txtUpgradeCoin}) {
        const Engine::TextLayout& l = t->layout();
        EXPECT_TRUE(l.fits && !l.truncated) << t->gameObject()->name() << ": " << t->text();
    }
    for (const char* name : {"textSpawnInterval", "textUpgrade", "goNoFood"}) {
        Engine::Text* t = Part(name)->GetComponent<Engine::Text>();
        // Pairs each caption's object with the string table row it takes its text from.
        const std::string id = name == std::string("textSpawnInterval") ? "UI_SpawnInterval"
                               : name == std::string("textUpgrade")     ? "UI_Upgrade"
                                                                        : "No_Food";
        const Table_stringtableRow* row = TableManager::Instance()->GetstringtableRow(id);
        ASSERT_NE(row, nullptr) << id;
        // Only a visible caption has to show its text already: goNoFood is off while there is
        // food, but its lengths are still checked below.
        if (t->gameObject()->activeInHierarchy()) {
            EXPECT_EQ(t->text(), row->GetLocalString()) << id;
        }
        // Both languages are tried whatever the current one is, since a text that fits in one may
        // be too long in the other. This overwrites the caption, so it comes after the check of
        // the shown text.
        for (const std::string& text : {row->Korean, row->English}) {
            t->SetText(text);
            const Engine::TextLayout& l = t->layout();
            EXPECT_TRUE(l.fits && !l.truncated) << id << ": " << text;
        }
    }
}

}  // namespace
}  // namespace Velqua::Test

namespace Velqua::Test {
namespace {

// The game builds its views with the scene, before the tables are loaded.
class FarmBuiltBeforeTables : public UiFixture {
protected:
    void TearDown() override {
        // Takes the test's own file reader out again, so that later tests do not load tables
        // through it.
        TextAssetSource::Set(nullptr, nullptr);
        UiFixture::TearDown();
        Engine::PlatformLog::SetEcho(true);
    }
};

TEST_F(FarmBuiltBeforeTables, ItsCaptionsShowTheirTextsOnceTheTablesAreThere) {
    Engine::PlatformLog::SetEcho(false);
    FontManager::Instance()->arrFont = {Engine::Font()};
    Farm* farm = FarmBuilder::Build(MakeCanvas());
    // A frame runs while the tables are still missing, so the captions have already been through
    // their first one without any text to find.
    RunFrames(1);
    // Serves the tables straight from the source tree: the string table from its own folder, the
    // others from Table. A file that cannot be opened gives no value instead of an empty text.
    TextAssetSource::Set([](const std::string& asset) -> std::optional<std::string> {
        std::ifstream in(std::string(VELQUA_SOURCE_DIR) + "/content/text/" +
                             (asset == "stringtable" ? "String/" : "Table/") + asset + ".csv",
                         std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    });
    // The callback is left empty because loading is finished when the call returns, as the next
    // line checks.
    TableManager::Instance()->LoadAllData([] {});
    ASSERT_TRUE(TableManager::Instance()->isLoadComplete());
    // Hiding and showing again switches the captions off and on, which gives them the occasion to
    // fetch their texts now that the tables are loaded.
    farm->Hide();
    farm->Show();
    RunFrames(1);
    for (auto [name, id] :
         {std::pair{"textSpawnInterval", "UI_SpawnInterval"}, std::pair{"textUpgrade", "UI_Upgrade"}}) {
        Engine::Text* t = farm->gameObject()->FindDeep(name)->GetComponent<Engine::Text>();
        EXPECT_EQ(t->text(), TableManager::Instance()->GetstringtableRow(id)->GetLocalString()) << name;
    }
}

}  // namespace
}  // namespace Velqua::Test
