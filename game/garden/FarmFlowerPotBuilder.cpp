#include "game/garden/FarmFlowerPotBuilder.h"

#include "engine/scene/World.h"
#include "game/garden/CatFlower.h"
#include "game/garden/CatFlowerState.h"
#include "game/ui/UiBuild.h"

namespace Velqua::FarmFlowerPotBuilder {

using Engine::GameObject;
using Engine::Vector2;
using namespace UiBuild;

namespace {

// Anchored to the bottom centre of its parent, so it stays at the pot while the cat grows.
GameObject* AtBottom(const char* name, GameObject* parent, float y, Vector2 size) {
    GameObject* go = Rect(name, parent, {0, y}, size);
    go->transform().SetAnchors({0.5f, 0}, {0.5f, 0});
    return go;
}

// One gauge row: the icon, the frame, the fill cut to the stat's share and the percent.
Engine::Button* Gauge(GameObject* parent, const char* name, float y, const char* icon, const char* fill,
                      Engine::Image** fillImage, Engine::Text** percent) {
    GameObject* row = RectAt(name, parent, 300, y, 540, 76);
    Picture(row, "ui/panel.svg", true, {56, 56, 56, 56})->SetColor({1, 1, 1, 0.0f});
    auto* button = row->AddComponent<Engine::Button>();
    button->pressedScale = 0.97f;
    Picture("icon", row, {-228, 0}, {76, 76}, icon);
    Picture("frame", row, {40, 0}, {440, 60}, "ui/gauge_frame.svg")->SetType(Engine::Image::Type::Sliced);
    GameObject* fillObj = Rect("fill", row, {40, 0}, {424, 44});
    Engine::Image* img = Picture(fillObj, fill);
    img->SetType(Engine::Image::Type::Filled);
    img->SetFillMethod(Engine::FillMethod::Horizontal);
    *fillImage = img;
    *percent = Label("percent", row, {40, 0}, {300, 44}, 34, 20, Ink::Brown);
    return button;
}

// A small badge with a picture and a countdown, hidden until its protection runs.
GameObject* Countdown(GameObject* parent, const char* name, float y, const char* icon, Engine::Text** text) {
    GameObject* go = RectAt(name, parent, 660, y, 200, 70);
    Picture(go, "ui/panel.svg", false, {56, 56, 56, 56})->SetColor({1, 1, 1, 0.85f});
    Picture("icon", go, {-66, 0}, {60, 60}, icon);
    *text = Label("text", go, {28, 0}, {130, 50}, 32, 18, Ink::Brown);
    return go;
}

}  // namespace

FarmFlowerPot* Build(GameObject* parent) {
    GameObject* root = Fill("FarmFlowerPot", parent);
    // The parts find each other in the pot's creation hook, so build them first.
    Engine::World::BuildScope scope;
    auto* pot = root->AddComponent<FarmFlowerPot>();

    // The background scrolls with the cat; a sky above it is uncovered by tall cats.
    GameObject* bg = Rect("rtBg", root, {0, -960}, {1080, 1920});
    bg->transform().SetPivot({0.5f, 0});
    Picture(Fill("picture", bg), "garden/bg_pot.svg");
    GameObject* sky = Rect("sky", bg, {0, 0}, {1080, 40000});
    sky->transform().SetAnchors({0.5f, 1}, {0.5f, 1});
    sky->transform().SetPivot({0.5f, 0});
    sky->AddComponent<Engine::Image>()->SetColor(Engine::Color::Hex(0xa9dcfb));
    sky->GetComponent<Engine::Image>()->SetRaycastTarget(false);

    // The cat stands in the pot with its bottom at y 1310 of the design.
    GameObject* catArea = RectAt("catArea", root, 540, 770, 1080, 0);
    GameObject* rtCat = Rect("rtCat", catArea, {0, -540}, {100, 100});
    rtCat->transform().SetPivot({0.5f, 0});
    auto* cat = root->AddComponent<CatFlower>();
    cat->_rtCat = rtCat;
    cat->_rtBg = bg;
    // A tall cat scrolls from this height on, so at its top its face stays below the gauges.
    cat->CAT_MIN_HEIGHT_FOR_MOVE = 560.0f;

    // The pot stands on the background, which scrolls with the cat, so it stays in view
    // while the pot is empty; its front is drawn over the cat's feet.
    GameObject* potBack = AtBottom("goPot", bg, 530, {480, 420});
    Picture(potBack, "garden/flower_pot.svg");
    cat->_goPot = potBack;
    // Drawn in the stack's order: lower half (shown after the harvest), body, face.
    cat->_imgLower = Picture("imgLower", rtCat, {0, 0}, {360, 225}, "cats/cat_lower_01.svg");
    cat->_imgLower->gameObject()->transform().SetAnchors({0.5f, 0}, {0.5f, 0});
    cat->_imgLower->gameObject()->transform().SetAnchoredPosition({0, -234});
    // The body stretches with the height; its lower 140 px stand in the pot.
    GameObject* body = Rect("imgBody", rtCat, {0, -70}, {360, 140});
    body->transform().SetAnchors({0.5f, 0}, {0.5f, 1});
    // The body piece (240 x 160) is shown at the stack's 1.5 x, so its sprite is that size;
    // only the rows between the shoulders and the front paws (48 px of the piece at each
    // end, 72 here) stretch with the cat's height.
    cat->_imgBody = Picture(body, "cats/cat_body_01.svg", false, {0, 72, 0, 72});
    cat->_imgBody->SetSprite(Engine::Sprite("cats/cat_body_01.svg", {360, 240}, {0, 72, 0, 72}));
    GameObject* face = Rect("imgFace", rtCat, {0, 144}, {360, 330});
    face->transform().SetAnchors({0.5f, 1}, {0.5f, 1});
    cat->_imgFace = Picture(face, "cats/cat_face_01.svg");
    // The tear under an eye while a care stat is at 0.
    cat->_goSad = Rect("goSad", face, {70, -78}, {60, 60});
    Picture(cat->_goSad, "effects/tear.svg");
    cat->_goSad->SetActive(false);
    cat->_imgSeed = Picture(AtBottom("imgSeed", rtCat, 90, {150, 150}), "garden/SEED-01.svg");
    GameObject* potFront = AtBottom("goPotFront", rtCat, -80, {480, 420});
    Picture(potFront, "garden/flower_pot_front.svg");
    cat->_goPotFront = potFront;
    // The finger's target: the whole cat from the pot's rim to the top of its face.
    GameObject* touch = Rect("btnTouch", rtCat, {0, 120}, {260, 330});
    touch->transform().SetAnchors({0, 0}, {1, 1});
    touch->AddComponent<Engine::Image>()->SetColor({1, 1, 1, 0});
    cat->_btnTouch = touch->AddComponent<Engine::Button>();

    // The overlay: the step, the height and the best height, and the scroll arrows.
    GameObject* uis = Fill("goUIs", root);
    cat->_goUIs = uis;
    GameObject* plate = RectAt("heightPlate", uis, 880, 560, 340, 250);
    Picture(plate, "ui/panel.svg", false, {56, 56, 56, 56})->SetColor({1, 1, 1, 0.9f});
    cat->_txtGrowStep = Label("txtGrowStep", plate, {0, 78}, {300, 56}, 40, 22, Ink::Green);
    pot->_txtTall = Label("txtTall", plate, {0, 6}, {300, 84}, 64, 30, Ink::Brown);
    pot->_txtBest = Label("txtBest", plate, {0, -74}, {300, 52}, 36, 18, Ink::Pink);
    // The cat's name on a plate of its own above the heights.
    GameObject* namePlate = RectAt("goCatName", uis, 880, 392, 340, 76);
    Picture(namePlate, "ui/panel.svg", false, {56, 56, 56, 56})->SetColor({1, 1, 1, 0.9f});
    cat->_goCatName = namePlate;
    cat->_txtCatName = Label("txtCatName", namePlate, {0, 0}, {300, 56}, 42, 22, Ink::Pink);
    namePlate->SetActive(false);
    // An arrow to a bar tells the jump to an end from a single step.
    cat->_btnTop = RoundButton("btnTop", uis, {90 - 540, 960 - 600}, 116, "blue", "ui/arrow_top.svg");
    cat->_btnUp = RoundButton("btnUp", uis, {90 - 540, 960 - 730}, 100, "blue", "ui/arrow_up.svg");
    cat->_btnDown = RoundButton("btnDown", uis, {90 - 540, 960 - 1250}, 100, "blue", "ui/arrow_down.svg");
    cat->_btnBottom =
        RoundButton("btnBottom", uis, {90 - 540, 960 - 1380}, 116, "blue", "ui/arrow_bottom.svg");

    // The care gauges.
    GameObject* stateObj = Fill("catFlowerState", root);
    auto* state = stateObj->AddComponent<CatFlowerState>();
    state->_btnHappiness = Gauge(stateObj, "btnHappiness", 230, "items/happiness_1.svg",
                                 "ui/gauge_fill_happiness.svg", &state->_imgHappiness, &state->_txtHappiness);
    state->_btnFullness = Gauge(stateObj, "btnFullness", 312, "items/fullness_1.svg",
                                "ui/gauge_fill_fullness.svg", &state->_imgFullness, &state->_txtFullness);
    state->_btnHealth = Gauge(stateObj, "btnHealth", 394, "items/health_1.svg", "ui/gauge_fill_health.svg",
                              &state->_imgHealth, &state->_txtHealth);
    state->_goDefendHappinessTime =
        Countdown(stateObj, "goDefendHappinessTime", 230, "items/booster_happiness_guard.svg",
                  &state->_txtDefendHappinessTime);
    state->_goDefendHealthTime = Countdown(stateObj, "goDefendHealthTime", 394,
                                           "items/booster_health_guard.svg", &state->_txtDefendHealthTime);
    state->_goIapLong =
        Picture("goIapLong", stateObj, {610 - 540, 960 - 312}, {64, 64}, "items/booster_long_growth.svg")
            ->gameObject();
    state->_goIapSpeed =
        Picture("goIapSpeed", stateObj, {690 - 540, 960 - 312}, {64, 64}, "items/booster_time_reduce.svg")
            ->gameObject();

    // The pot's buttons.
    GameObject* buttons = Fill("goButtons", root);
    pot->_goButtons = buttons;
    pot->_btnCoinTree =
        RoundButton("btnCoinTree", buttons, {975 - 540, 960 - 900}, 160, "green", "garden/coin_tree.svg");
    pot->_btnShop = RoundButton("btnShop", buttons, {975 - 540, 960 - 1075}, 136, "yellow", "ui/coin.svg");
    pot->_btnCollection =
        RoundButton("btnCollection", buttons, {975 - 540, 960 - 1235}, 136, "pink", "cats/cat_face_03.svg");
    pot->_btnAd = PillButton("btnAd", buttons, {880 - 540, 960 - 1560}, {330, 116}, "yellow", Ink::Yellow,
                             "txtAd", &pot->_txtAd);
    pot->_txtAd->gameObject()->transform().SetAnchoredPosition({30, 7});
    pot->_txtAd->gameObject()->transform().SetSizeDelta({210, 70});
    Picture("adBadge", pot->_btnAd->gameObject(), {-112, 7}, {76, 76}, "ui/ad_badge.svg");

    GameObject* waiting = RectAt("goGrowStateWaiting", buttons, 540, 1655, 440, 110);
    Picture(waiting, "ui/panel.svg", false, {56, 56, 56, 56})->SetColor({1, 1, 1, 0.92f});
    pot->_goGrowStateWaiting = waiting;
    pot->_txtWaiting = Label("txtWaiting", waiting, {0, 0}, {390, 76}, 56, 26, Ink::Brown);
    GameObject* harvest = Fill("goGrowStateHarvest", buttons);
    pot->_goGrowStateHarvest = harvest;
    Engine::Text* harvestLabel = nullptr;
    pot->_btnHarvest = PillButton("btnHarvest", harvest, {0, 960 - 1655}, {460, 136}, "green", Ink::Green,
                                  "textHarvest", &harvestLabel);
    Localize(harvestLabel, "UI_Harvest");
    harvest->SetActive(false);

    pot->_catFlower = cat;
    pot->_catFlowerState = state;
    return pot;
}

}  // namespace Velqua::FarmFlowerPotBuilder
