/*
 * Builds the object trees of the harvest result and the seed choice in code and stores the created
 * parts in the fields of their popup components. The result popup is assembled here from its root
 * up, while the seed popup takes its outer frame from ScreenLayout and adds two cards to it.
 * Register ties each builder to a template name, which is also the name given to the root object
 * it builds.
 */
#include "game/screens/LoopPopupTemplates.h"

#include <string>
#include <vector>

#include "engine/render/LayerMask.h"
#include "game/content/ResourceManager.h"
#include "game/screens/PopupResult.h"
#include "game/screens/PopupSelectSeed.h"
#include "game/screens/ScreenLayout.h"
#include "game/shell/GameConfig.h"
#include "game/ui/UiBuild.h"

namespace Velqua::LoopPopupTemplates {

using Engine::GameObject;
using Engine::Image;
using Engine::Vector2;
using namespace UiBuild;

namespace {

constexpr Engine::SpriteBorder kFrame{80, 80, 80, 80};
constexpr Engine::SpriteBorder kPanel{56, 56, 56, 56};

// Turns layout coordinates, with y growing downwards, into offsets from the point (540, 960) with
// y growing upwards. At(540, 180) gives (0, 780), and At(392, 1258) gives (-148, -298).
Vector2 At(float x, float y) {
    return {x - 540.0f, 960.0f - y};
}

// The root is switched off before any component or child is added, so the builder fills the
// popup's fields while the object is inactive.
GameObject* Root(const char* name, GameObject* parent) {
    GameObject* root = Fill(name, parent);
    root->SetActive(false);
    return root;
}

Image* Dim(GameObject* root, float alpha) {
    auto* dim = Fill("dim", root)->AddComponent<Image>();
    dim->SetColor({0, 0, 0, alpha});
    return dim;
}

GameObject* Ribbon(GameObject* parent, Vector2 pos, const char* textId) {
    GameObject* ribbon = Rect("ribbon", parent, pos, {620, 110});
    Picture(ribbon, "ui/ribbon.svg", false, {90, 0, 90, 0});
    // The label's width of 440 is the ribbon's 620 less the two 90 wide borders, which keeps the
    // title off the ribbon's ends.
    Localize(Label("textTitle", ribbon, {0, 6}, {440, 76}, 50, 26, Ink::Pink), textId);
    return ribbon;
}

// Called at the end of BuildPopupResult, once the children exist, so that the whole tree can take
// the layer. A negative index means the layer name is unknown, and the objects then keep the layer
// they have.
void OnUiLayer(GameObject* root) {
    int uiLayer = Engine::LayerMask::NameToLayer(GameConfig::CAMERA_UI);
    if (uiLayer >= 0) root->SetLayer(uiLayer, true);
}

}  // namespace

GameObject* BuildPopupResult(GameObject* parent) {
    GameObject* root = Root("PopupResult", parent);
    // A light veil: the harvested cat stands in the middle of the screen behind it.
    Dim(root, 0.3f);
    auto* popup = root->AddComponent<PopupResult>();

    // The panels sit above and below the cat; the fields are children of the root, so each
    // is reached as PopupResult/<field>.
    GameObject* top = RectAt("recordPanel", root, 540, 330, 820, 300);
    Picture(top, "ui/popup_frame.svg", false, kFrame);
    Ribbon(root, At(540, 180), "UI_Result");
    popup->_txtRecord = Label("txtRecord", root, At(540, 318), {640, 120}, 96, 40, Ink::Brown);
    GameObject* mark = Rect("goNewRecord", root, At(540, 418), {360, 70});
    Picture(mark, "ui/button_pill_pink_normal.svg", false, {64, 40, 64, 24});
    Localize(Label("text", mark, {0, 4}, {300, 50}, 36, 20, Ink::Berry), "UI_NewRecord");
    popup->_goNewRecord = mark;

    GameObject* bottom = RectAt("rewardPanel", root, 540, 1330, 820, 380);
    Picture(bottom, "ui/popup_frame.svg", false, kFrame);
    GameObject* plate = Rect("coinPlate", root, At(540, 1260), {420, 120});
    Picture(plate, "ui/coin_plate.svg", false, {96, 0, 48, 0});
    // With centred rects the icon covers x 344 to 440 and the coin text, 280 wide around 580,
    // covers 440 to 720. The text therefore starts where the icon ends; moving one means moving
    // the other.
    popup->_transCoinIcon = Rect("transCoinIcon", root, At(392, 1258), {96, 96});
    Picture(popup->_transCoinIcon, "ui/coin.svg");
    popup->_txtCoin =
        Label("txtCoin", root, At(580, 1260), {280, 84}, 64, 30, Ink::Brown, Engine::TextAnchor::MiddleLeft);
    // PillButton returns the button and hands its label back through the last argument, which is
    // how the text can be localized afterwards.
    Engine::Text* ok = nullptr;
    popup->_btnClose =
        PillButton("btnClose", root, At(540, 1420), {420, 136}, "green", Ink::Green, "textClose", &ok);
    Localize(ok, "1");
    OnUiLayer(root);
    return root;
}

GameObject* BuildPopupSelectSeed(GameObject* parent) {
    ScreenLayout::Frame frame =
        ScreenLayout::BuildFrame(parent, "PopupSelectSeed", {920, 900}, "UI_SelectSeed");
    GameObject* root = frame.root;
    auto* popup = root->AddComponent<PopupSelectSeed>();

    struct Card {
        const char* name;
        float x;
        const char* seed;
        const char* titleId;
        const char* buttonName;
        const char* colour;
        Engine::Color ink;
    };
    // Cards 380 wide at -205 and 205 leave a gap of 30 between them. The buttons are children of
    // the root rather than of their card, so they are placed with the card's x and drawn over its
    // lower part.
    for (const Card& c :
         {Card{"free", -205, "garden/SEED-01.svg", "UI_Seed_Free", "btnFree", "green", Ink::Green},
          Card{"ad", 205, "garden/SEED-02.svg", "UI_Seed_AD", "btnAd", "yellow", Ink::Yellow}}) {
        GameObject* card = Rect(c.name, root, {c.x, 10}, {380, 600});
        Picture(card, "ui/panel.svg", false, kPanel);
        Picture("seed", card, {0, 110}, {240, 240}, c.seed);
        Localize(Label("title", card, {0, -70}, {320, 70}, 44, 22, Ink::Brown), c.titleId);
        Engine::Text* label = nullptr;
        Engine::Button* b =
            PillButton(c.buttonName, root, {c.x, -200}, {330, 130}, c.colour, c.ink, "text", &label);
        // Both seeds are free; the lucky one is paid for by watching an advert.
        Localize(label, "Free");
        // The object name decides which popup field receives the button, so renaming it in the
        // table above would put the advert button into _btnFree. The label is moved right and
        // narrowed to make room for the badge: the badge spans -143 to -73 and the label -70 to
        // 130.
        if (b->gameObject()->name() == "btnAd") {
            label->gameObject()->transform().SetAnchoredPosition({30, 8});
            label->gameObject()->transform().SetSizeDelta({200, 80});
            Picture("adBadge", b->gameObject(), {-108, 8}, {70, 70}, "ui/ad_badge.svg");
            popup->_btnAd = b;
        } else {
            popup->_btnFree = b;
        }
    }
    // Finish comes after the cards and buttons are in place, and its result becomes the root that
    // the popup animates.
    popup->animatorRoot = ScreenLayout::Finish(frame);
    return root;
}

void Register() {
    ResourceManager::RegisterBuiltInOnce(ResourceTemplate("PopupResult", &BuildPopupResult));
    ResourceManager::RegisterBuiltInOnce(ResourceTemplate("PopupSelectSeed", &BuildPopupSelectSeed));
}

}  // namespace Velqua::LoopPopupTemplates
