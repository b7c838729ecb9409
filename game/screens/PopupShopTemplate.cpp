// The shop's tree: the coin count under the title, a loading line, and the list: four
// booster rows (the two permanent boosters for real money, the two guards for coins)
// above a grid of the six coin packs.
#include <array>

#include "game/screens/PopupShop.h"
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

constexpr Vector2 kWindow{1000, 1720};
constexpr Vector2 kContents{940, 1480};
constexpr Vector2 kBoosterRow{920, 170};
// Rows are 175 apart and 170 high, which leaves 5 between them. The top one reaches 710 of the 740
// available, and the last ends at 15, above the coin grid.
constexpr float kBoosterY[] = {625, 450, 275, 100};
constexpr Vector2 kCoinCell{290, 330};
// Cells 290 wide at steps of 305 leave gaps of 15, and the outer edges reach 450 of the 470
// available.
constexpr float kCoinX[] = {-305, 0, 305};
// The centres are 340 apart and the cells 330 high. The first row starts at -13, just below the
// last booster, and the second ends at -683, inside the edge at -740.
constexpr float kCoinY[] = {-178, -518};

struct BoosterLook {
    const char* id;
    const char* icon;
};
// The order pairs with kBoosterY by index, so an added booster needs a y there too. The id serves
// both as the row's object name and as its _boosterId.
constexpr std::array<BoosterLook, 4> kBoosters = {{{"iap_long", "items/booster_long_growth.svg"},
                                                   {"iap_spped", "items/booster_speed.svg"},
                                                   {"HealthGuard", "items/booster_health_guard.svg"},
                                                   {"HappinessGuard", "items/booster_happiness_guard.svg"}}};

// Title, description and price get no text here; the rows are given their data when
// PopupShop::OnInitialize calls SetData.
ShopItemBooster* BuildBooster(GameObject* parent, const BoosterLook& look, float y) {
    GameObject* row = Rect(look.id, parent, {0, y}, kBoosterRow);
    PanelImage(row);
    auto* item = row->AddComponent<ShopItemBooster>();
    item->_boosterId = look.id;
    Picture("imgIcon", row, look.icon, {-375, 0}, {130, 130});
    item->_txtTitle = Label("txtTitle", row, {-65, 40}, {460, 60}, 42, 24, INK);
    item->_txtTitle->SetAlignment(Engine::TextAnchor::MiddleLeft);
    item->_txtDesc = Label("txtDesc", row, {-65, -32}, {460, 84}, 28, 16, INK);
    item->_txtDesc->SetAlignment(Engine::TextAnchor::MiddleLeft);

    Text* cash = nullptr;
    item->_btnPurchase = PillButton("btnPurchase", row, {320, 0}, 240, "pink", PINK_INK, "txtCash", cash);
    GameObject* button = item->_btnPurchase->gameObject();
    // The store price and the coin price share the button; one group shows at a time.
    item->_goCash = Rect("goCash", button, {0, 0}, {240, 136});
    // The pill made this label for itself; moving it under goCash lets it be switched with that
    // group, apart from the coin price.
    cash->gameObject()->SetParent(item->_goCash);
    item->_txtCash = cash;
    item->_goCoin = Rect("goCoin", button, {0, 0}, {240, 136});
    Picture("imgCoin", item->_goCoin, "ui/coin.svg", {-62, 8}, {64, 64});
    item->_txtCoin = Label("txtCoin", item->_goCoin, {30, 8}, {120, 96}, 50, 26, PINK_INK);
    return item;
}

ShopItemCoin* BuildCoin(GameObject* parent, int number, Vector2 at) {
    // One number picks both the id and the picture: 3 gives cp_coin_3 and items/coinpack_3.svg.
    std::string id = "cp_coin_" + std::to_string(number);
    GameObject* cell = Rect(id, parent, at, kCoinCell);
    PanelImage(cell);
    auto* item = cell->AddComponent<ShopItemCoin>();
    item->_id = id;
    item->_transCoin =
        Picture("transCoin", cell, "items/coinpack_" + std::to_string(number) + ".svg", {0, 92}, {130, 130})
            ->gameObject();
    item->_txtAmount = Label("txtAmount", cell, {0, 2}, {260, 50}, 40, 22, INK);
    Text* price = nullptr;
    item->_btnBuy = PillButton("btnBuy", cell, {0, -96}, 250, "green", GREEN_INK, "txtPrice", price);
    item->_txtPrice = price;
    return item;
}

}  // namespace

GameObject* ScreenTemplates::BuildPopupShop(GameObject* parent) {
    Frame f = BuildFrame(parent, "PopupShop", kWindow, "UI_Shop");
    auto* popup = f.root->AddComponent<PopupShop>();
    // The y is 1720 / 2 - 130 = 730, above the contents, whose top edge is at -60 + 740 = 680.
    popup->_coinForPopup = CoinTop(f.root, {0, kWindow.y / 2 - 130});
    popup->_coinForPopup->gameObject()->SetName("coinForPopup");

    popup->_goLoading = Rect("goLoading", f.root, {0, -40}, kContents);
    Text* loading = Label("txtLoading", popup->_goLoading, {0, 0}, {700, 90}, 48, 26, INK);
    SetLocalText(loading, "Shop_Loading");

    popup->_goContents = Rect("goContents", f.root, {0, -60}, kContents);
    popup->_goContentsRoot = Rect("goContentsRoot", popup->_goContents, {0, 0}, kContents);
    for (size_t i = 0; i < kBoosters.size(); ++i)
        popup->_boosters.push_back(BuildBooster(popup->_goContentsRoot, kBoosters[i], kBoosterY[i]));
    // The packs count from 1 but the grid from 0, hence n - 1: pack 5 gives column 4 % 3 = 1 and
    // row 4 / 3 = 1, so x 0 and y -518. A seventh pack would need a third entry in kCoinY.
    for (int n = 1; n <= 6; ++n)
        popup->_coins.push_back(
            BuildCoin(popup->_goContentsRoot, n, {kCoinX[(n - 1) % 3], kCoinY[(n - 1) / 3]}));

    popup->_btnClose = CloseButton("btnClose", f.root, kWindow);
    popup->animatorRoot = Finish(f);
    return f.root;
}

}  // namespace Velqua
