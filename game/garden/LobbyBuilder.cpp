/*
 * Assembles the lobby's object tree in code and fills in the references that Lobby works with. The
 * pot and tree views are built first and linked to each other, then the HUD is added after them so
 * that it lies on top, and the first-run guide comes last. Positions are given in design pixels
 * from the top left and converted by At. Click actions are not attached here; Lobby connects them
 * when it awakes.
 */
#include "game/garden/LobbyBuilder.h"

#include "engine/scene/World.h"
#include "game/garden/Farm.h"
#include "game/garden/FarmBuilder.h"
#include "game/garden/FarmFlowerPot.h"
#include "game/garden/FarmFlowerPotBuilder.h"
#include "game/garden/FirstRunGuide.h"
#include "game/shell/ScreenEdge.h"
#include "game/ui/UiBuild.h"

namespace Velqua::LobbyBuilder {

using Engine::GameObject;
using Engine::Vector2;
using namespace UiBuild;

namespace {

// Converts a design position, measured from the top left with y down, to an offset from the centre
// with y up. The centre (540, 960) becomes (0, 0), and the coin plate's (230, 90) becomes (-310,
// 870).
Vector2 At(float x, float y) {
    return {x - 540.0f, 960.0f - y};
}

// A bar button: a round button with its picture and its name under it.
Engine::Button* BarButton(GameObject* bar, const char* name, float x, const char* colour, const char* icon,
                          const char* textId) {
    Engine::Button* b = RoundButton(name, bar, At(x, 1800), 144, colour, icon);
    // The button reaches 72 below its centre, so a label 44 high centred at -92 starts right at
    // its lower edge.
    Engine::Text* label = Label("label", b->gameObject(), {0, -92}, {230, 44}, 32, 18, Ink::Brown);
    Localize(label, textId);
    return b;
}

// The dot sits at the button's upper right and starts hidden; Lobby::SetAlarmBadges turns it on
// from the stored flags.
GameObject* Badge(GameObject* button, const char* name) {
    GameObject* dot = Rect(name, button, {52, 56}, {48, 48});
    Picture(dot, "ui/badge_dot.svg");
    dot->SetActive(false);
    return dot;
}

}  // namespace

Lobby* Build(GameObject* rtLobby) {
    GameObject* root = Fill("Lobby", rtLobby);
    Engine::World::BuildScope scope;
    auto* lobby = root->AddComponent<Lobby>();

    FarmFlowerPot* pot = FarmFlowerPotBuilder::Build(root);
    Farm* farm = FarmBuilder::Build(root);
    lobby->_farmFlowerPot = pot;
    lobby->_farm = farm;
    // The two views refer to each other, so these links can be set only once both exist.
    pot->_farm = farm;
    farm->_potView = pot;

    // The coin tree advert, on the tree view under the HUD.
    Engine::Text* adText = nullptr;
    // As a child of the farm's object, the advert button belongs to the tree view and not to the
    // HUD shared by both views.
    lobby->_buttonAD = PillButton("buttonAD", farm->gameObject(), At(920, 265), {240, 110}, "yellow",
                                  Ink::Yellow, "txtAdCoolTime", &adText);
    adText->gameObject()->transform().SetAnchoredPosition({26, 7});
    adText->gameObject()->transform().SetSizeDelta({150, 70});
    Picture("adBadge", lobby->_buttonAD->gameObject(), {-76, 7}, {64, 64}, "ui/ad_badge.svg");
    lobby->_txtAdCoolTime = adText;

    // The HUD over both views.
    GameObject* top = Fill("hudTop", root);
    GameObject* plate = Rect("coinPlate", top, At(230, 90), {400, 112});
    Picture(plate, "ui/coin_plate.svg", false, {96, 0, 48, 0});
    lobby->_transCoinIcon = Rect("transCoinIcon", plate, {-140, 2}, {100, 100});
    Picture(lobby->_transCoinIcon, "ui/coin.svg");
    lobby->_textNyangCoin =
        Label("textNyangCoin", plate, {40, 2}, {250, 80}, 56, 26, Ink::Brown, Engine::TextAnchor::MiddleLeft);
    lobby->_btnCoinPlus = RoundButton("btnCoinPlus", top, At(480, 90), 92, "green", "effects/plus.svg");
    lobby->_buttonSetting = RoundButton("buttonSetting", top, At(990, 90), 120, "blue", "ui/gear.svg");

    GameObject* bar = Fill("hudBottom", root);
    // On a tall window the bar sits at the window's bottom, not above extra background.
    bar->AddComponent<ScreenEdge>()->eEdge = ScreenEdge::E_Edge::BOTTOM;
    // The panel is created before the buttons so that they are drawn over it. Their centres are
    // 270 apart, which splits the width of 1080 into four equal parts.
    GameObject* barPanel = RectAt("barPanel", bar, 540, 1830, 1100, 200);
    Picture(barPanel, "ui/panel.svg", false, {56, 56, 56, 56})->SetColor({1, 1, 1, 0.9f});
    lobby->_buttonBooster =
        BarButton(bar, "buttonBooster", 135, "pink", "items/booster_rare.svg", "UI_Booster");
    lobby->_buttonUpgrade =
        BarButton(bar, "buttonUpgrade", 405, "green", "items/speaker_2.svg", "UI_Upgrade");
    lobby->_buttonFood = BarButton(bar, "buttonFood", 675, "yellow", "items/Food_2.svg", "UI_Food");
    lobby->_buttonCollection =
        BarButton(bar, "buttonCollection", 945, "blue", "cats/cat_face_05.svg", "UI_CatBook");
    lobby->_goAlarmUpgradeInButton = Badge(lobby->_buttonUpgrade->gameObject(), "goAlarmUpgradeInButton");
    lobby->_goAlarmCatBookInButton = Badge(lobby->_buttonCollection->gameObject(), "goAlarmCatBookInButton");
    // Shares the food button's x of 675 and sits 150 above its centre, pointing down at it.
    // Lobby::VelqAwake hides it until the tutorial asks for it.
    lobby->_goFoodTutoArrow = Rect("goFoodTutoArrow", bar, At(675, 1650), {100, 100});
    Picture(lobby->_goFoodTutoArrow, "ui/arrow_down.svg");
    FirstRunGuide::Build(root, lobby);
    return lobby;
}

}  // namespace Velqua::LobbyBuilder
