// The booster and food popups' trees. Each booster row shows the offer's picture, name
// and what it does, and a buy button holding the coin price (or the store price for a
// product); each food row shows the food, its name, stars and feeding time, and a buy
// button with the price or "free".
#include "game/screens/PopupBooster.h"
#include "game/screens/PopupFood.h"
#include "game/screens/ScreenLayout.h"
#include "game/screens/ScreenTemplates.h"

namespace Velqua {

using Engine::GameObject;
using Engine::Image;
using Engine::Sprite;
using Engine::SpriteBorder;
using Engine::Text;
using Engine::Vector2;
using namespace ScreenLayout;

namespace {

// Over the lobby's own coin counter, which the backdrop dims.
constexpr Vector2 kCoinTop{-310, 870};

GameObject* RowPanel(const std::string& name, GameObject* root, float y, Vector2 size) {
    GameObject* row = Rect(name, root, {0, y}, size);
    PanelImage(row);
    return row;
}

// A picture, name id and description id per offer index (1 and 2 are store products).
struct Offer {
    bool isPurchase;
    int index;
    const char* name;
    const char* art;
    const char* nameId;
    const char* descId;
};

constexpr Offer kOffers[] = {
    {true, 1, "cf_rare_plus", "items/booster_rare_plus.svg", "Item_CF_RARE_PLUS", "Item_CF_RARE_PLUS_Desc"},
    {true, 2, "cf_revive", "items/booster_revive.svg", "Item_CF_REVIVE", "Item_CF_REVIVE_Desc"},
    {false, 3, "BoosterRare", "items/booster_rare.svg", "Item_BoosterRare", "Item_BoosterRare_Desc"},
    {false, 4, "BoosterSpeed", "items/booster_speed.svg", "Item_BoosterSpeed", "Item_BoosterSpeed_Desc"},
    {false, 5, "BoosterLife", "items/booster_life.svg", "Item_BoosterLife", "Item_BoosterLife_Desc"},
};

constexpr Vector2 kBoosterWindow{1000, 1240};
constexpr Vector2 kBoosterRow{900, 320};

BoosterElement* MakeBoosterRow(GameObject* root, const Offer& offer, float y) {
    GameObject* row = RowPanel(offer.name, root, y, kBoosterRow);
    auto* element = row->AddComponent<BoosterElement>();
    element->_isPurchase = offer.isPurchase;
    element->_index = offer.index;

    Picture("imageIcon", row, offer.art, {-335, 0}, {180, 180});
    Text* name = Label("textName", row, {-30, 70}, {380, 76}, 50, 26, INK);
    name->SetAlignment(Engine::TextAnchor::MiddleLeft);
    SetLocalText(name, offer.nameId);
    Text* desc = Label("textDesc", row, {-30, -40}, {380, 150}, 34, 20, INK);
    desc->SetAlignment(Engine::TextAnchor::UpperLeft);
    SetLocalText(desc, offer.descId);

    Text* unused = nullptr;
    element->_buttonPurchase =
        PillButton("buttonPurchase", row, {305, 0}, 250, "pink", PINK_INK, "textPurchase", unused);
    unused->gameObject()->SetActive(false);
    GameObject* button = element->_buttonPurchase->gameObject();
    // The coin group (coin and price) and the store group (price text) share the face.
    element->_goCoin = Rect("goCoin", button, {0, 8}, {210, 96});
    Picture("imageCoin", element->_goCoin, "ui/coin.svg", {-70, 0}, {68, 68});
    element->_textPriceCoin = Label("textPriceCoin", element->_goCoin, {32, 0}, {130, 90}, 50, 24, PINK_INK);
    element->_goIAP = Rect("goIAP", button, {0, 8}, {210, 96});
    element->_textPriceIAP = Label("textPriceIAP", element->_goIAP, {0, 0}, {200, 90}, 44, 22, PINK_INK);
    if (offer.index == 1) {
        GameObject* owned = Rect("goCompleted", row, {305, 0}, {250, 136});
        Picture("imageCheck", owned, "ui/check.svg", {-70, 0}, {90, 90});
        Text* ownedText = Label("textOwned", owned, {40, 0}, {140, 90}, 44, 22, GREEN_INK);
        SetLocalText(ownedText, "UI_Owned");
        owned->SetActive(false);
        element->_goCompleted = owned;
    }
    return element;
}

constexpr Vector2 kFoodWindow{1000, 1500};
constexpr Vector2 kFoodRow{900, 240};
constexpr int kFoodCount = 5;
constexpr int kStarCount = 5;

FoodElement* BuildFoodRow(GameObject* root, int n, float y) {
    const std::string number = std::to_string(n);
    GameObject* row = RowPanel("FoodElement" + number, root, y, kFoodRow);
    auto* element = row->AddComponent<FoodElement>();

    Picture("imageFood", row, "items/Food_" + number + ".svg", {-345, 0}, {170, 170});
    Text* name = Label("textName", row, {-60, 62}, {400, 66}, 46, 24, INK);
    name->SetAlignment(Engine::TextAnchor::MiddleLeft);
    SetLocalText(name, "Food_Name_" + number);
    for (int i = 0; i < kStarCount; ++i)
        element->_arrStars.push_back(Picture("arrStars" + std::to_string(i), row, "effects/star.svg",
                                             {-235 + 50.0f * static_cast<float>(i), 0}, {46, 46})
                                         ->gameObject());
    element->_textTime = Label("textTime", row, {-60, -62}, {400, 60}, 38, 20, INK);
    element->_textTime->SetAlignment(Engine::TextAnchor::MiddleLeft);

    element->buttonApply = PillButton("buttonApply", row, {300, 0}, 260, "green", GREEN_INK, "textNyangCoin",
                                      element->_textNyangCoin);
    element->_goCoinIcon =
        Picture("imageCoin", element->buttonApply->gameObject(), "ui/coin.svg", {-88, 8}, {60, 60})
            ->gameObject();
    // Centred, so "free" sits in the middle; a price stays clear of the coin on its left.
    element->_textNyangCoin->transform().SetSize({110, 96});
    return element;
}

}  // namespace

GameObject* ScreenTemplates::BuildPopupBooster(GameObject* parent) {
    Frame f = BuildFrame(parent, "PopupBooster", kBoosterWindow, "UI_Booster");
    auto* popup = f.root->AddComponent<PopupBooster>();
    popup->_coinTop = CoinTop(f.root, kCoinTop);
    // Only the coin boosters: the two store products are not sold by the store.
    constexpr float kRowY[] = {340, 0, -340};
    for (int i = 0; i < 3; ++i)
        popup->_arrBoosterElement.push_back(MakeBoosterRow(f.root, kOffers[2 + i], kRowY[i]));
    popup->_buttonX = CloseButton("buttonX", f.root, kBoosterWindow);
    popup->animatorRoot = Finish(f);
    return f.root;
}

BoosterElement* ScreenTemplates::BuildBoosterRow(GameObject* root, bool isPurchase, int index, float y) {
    for (const Offer& offer : kOffers)
        if (offer.isPurchase == isPurchase && offer.index == index) return MakeBoosterRow(root, offer, y);
    return nullptr;
}

GameObject* ScreenTemplates::BuildPopupFood(GameObject* parent) {
    Frame f = BuildFrame(parent, "PopupFood", kFoodWindow, "UI_Food");
    auto* popup = f.root->AddComponent<PopupFood>();
    popup->_coinTop = CoinTop(f.root, kCoinTop);
    for (int i = 0; i < kFoodCount; ++i)
        popup->_arrFoodElement.push_back(BuildFoodRow(f.root, i + 1, 515 - 257.5f * static_cast<float>(i)));
    // Points at the first food's button for the feeding tutorial.
    popup->_goTutoArrow =
        Picture("goTutoArrow", f.root, "ui/arrow_down.svg", {300, 650}, {96, 96})->gameObject();
    popup->_buttonX = CloseButton("buttonX", f.root, kFoodWindow);
    popup->animatorRoot = Finish(f);
    return f.root;
}

}  // namespace Velqua
