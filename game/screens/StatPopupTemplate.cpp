// The stat popups' trees: three command rows on the popup frame, each with its icon,
// name, one stat-change line per stat kind and the three pay buttons (only one shows).
#include <array>

#include "game/screens/PopupFullness.h"
#include "game/screens/PopupHappiness.h"
#include "game/screens/PopupHealth.h"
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

constexpr Vector2 kWindow{1000, 1000};
constexpr Vector2 kRow{880, 270};
// Row centres lie 286 apart, which leaves a gap of 16 between rows 270 high. There must be an
// entry for each command that BuildStatPopup places.
constexpr float kRowY[] = {290, 4, -282};

// Badge art and name per stat kind, in E_Stat order.
constexpr const char* kBadgeFill[] = {"ui/gauge_fill_happiness.svg", "ui/gauge_fill_fullness.svg",
                                      "ui/gauge_fill_health.svg"};
// Indexed together with the badge art and the item's badge arrays, so a change of order here would
// put one stat's name on another stat's value.
constexpr const char* kStatName[] = {"UI_Happiness", "UI_Fullness", "UI_Health"};

// The command id serves twice: it names the row's object and is the key by which SetData later
// finds the command. The item's pointers are all filled here.
StatPopupItem* BuildItem(GameObject* root, const std::string& commandId, float y) {
    GameObject* row = Rect(commandId, root, {0, y}, kRow);
    auto* panel = row->AddComponent<Image>();
    panel->SetSprite(Sprite::Load("ui/panel.svg", SpriteBorder{56, 56, 56, 56}));
    panel->SetType(Image::Type::Sliced);
    auto* item = row->AddComponent<StatPopupItem>();
    item->_commandId = commandId;

    // No sprite yet: the picture depends on the table row and is set by the item.
    item->_imgIcon = Picture("imgIcon", row, "", {-345, 0}, {160, 160});
    item->_txtName = Label("txtName", row, {-50, 84}, {400, 64}, 46, 26, INK);
    item->_txtName->SetAlignment(Engine::TextAnchor::MiddleLeft);
    // One line per stat kind under the name; the item stacks the lines it shows.
    for (size_t i = 0; i < StatPopupItem::STAT_COUNT; ++i) {
        std::string n = std::to_string(i);
        // The lines are centred at y 24, -28 and -80, a step of 52 for a height of 46, so 6 stays
        // free between them. These places become the slots into which shown badges are stacked.
        GameObject* badge = Rect("goStats_" + n, row, {-60, 24 - 52.0f * static_cast<float>(i)}, {380, 46});
        auto* chip = badge->AddComponent<Image>();
        chip->SetSprite(Sprite::Load(kBadgeFill[i], SpriteBorder{24, 0, 24, 0}));
        chip->SetType(Image::Type::Sliced);
        // The badge is only for show and must not catch presses.
        chip->SetRaycastTarget(false);
        Text* kind = Label("txtKind", badge, {-60, 0}, {220, 40}, 30, 18, INK);
        kind->SetAlignment(Engine::TextAnchor::MiddleLeft);
        SetLocalText(kind, kStatName[i]);
        Text* value = Label("txtStats_" + n, badge, {120, 0}, {110, 40}, 32, 18, INK);
        value->SetAlignment(Engine::TextAnchor::MiddleRight);
        item->_goStats[i] = badge;
        item->_txtStats[i] = value;
    }

    // All three pay buttons share one place on the right. That works because SetData hides them
    // all and then shows at most one.
    constexpr Vector2 kButton{285, 0};
    constexpr float kButtonWidth = 250;
    item->_btnFree =
        PillButton("btnFree", row, kButton, kButtonWidth, "green", GREEN_INK, "txtFree", item->_txtFree);
    // The advert and coin buttons carry a picture left of their label.
    item->_btnAd =
        PillButton("btnAd", row, kButton, kButtonWidth, "yellow", YELLOW_INK, "txtAd", item->_txtAd);
    Picture("imgAd", item->_btnAd->gameObject(), "ui/ad_badge.svg", {-72, 8}, {72, 72});
    // The label pointer is filled by PillButton, so it can be moved only after that call. At x 32
    // and 140 wide it runs from -38 to 102, beside the picture, which ends at -36.
    item->_txtAd->transform().SetAnchoredPosition({32, 8});
    item->_txtAd->transform().SetSize({140, 96});
    item->_btnBuy =
        PillButton("btnBuy", row, kButton, kButtonWidth, "pink", PINK_INK, "txtBuyPrice", item->_txtBuyPrice);
    Picture("imgCoin", item->_btnBuy->gameObject(), "ui/coin.svg", {-72, 8}, {68, 68});
    // The same label place as on the advert button. The coin is 68 wide around -72 and ends at
    // -38, exactly where the label begins.
    item->_txtBuyPrice->transform().SetAnchoredPosition({32, 8});
    item->_txtBuyPrice->transform().SetSize({140, 96});
    return item;
}

// P is one of the stat popup classes and has to offer items, _btnClose and animatorRoot. The array
// type fixes the number of commands at three, matching the three row heights.
template <class P>
GameObject* BuildStatPopup(GameObject* parent, const char* name, const char* titleId,
                           const std::array<const char*, 3>& commands) {
    Frame f = BuildFrame(parent, name, kWindow, titleId);
    auto* popup = f.root->AddComponent<P>();
    for (size_t i = 0; i < commands.size(); ++i)
        popup->items.push_back(BuildItem(f.root, commands[i], kRowY[i]));
    popup->_btnClose = CloseButton("btnClose", f.root, kWindow);
    // The rows and the close button are in place before Finish gives the popup its animatorRoot.
    popup->animatorRoot = Finish(f);
    return f.root;
}

}  // namespace

// Each popup lists every command of its kind, one per way to pay.
GameObject* ScreenTemplates::BuildPopupHappiness(GameObject* parent) {
    // The digit in each id is also the icon number, so renaming a command changes its picture as
    // well as the row it finds.
    return BuildStatPopup<PopupHappiness>(parent, "PopupHappiness", "UI_Happiness",
                                          {"Happiness_1", "Happiness_2", "Happiness_3"});
}

GameObject* ScreenTemplates::BuildPopupFullness(GameObject* parent) {
    // These ids say "Fullness" while the item expects the type "FOOD" in the row. The id is only a
    // key and an icon number; the stat kind comes from the row's type.
    return BuildStatPopup<PopupFullness>(parent, "PopupFullness", "UI_Fullness",
                                         {"Fullness_1", "Fullness_2", "Fullness_3"});
}

GameObject* ScreenTemplates::BuildPopupHealth(GameObject* parent) {
    return BuildStatPopup<PopupHealth>(parent, "PopupHealth", "UI_Health",
                                       {"Health_1", "Health_2", "Health_3"});
}

}  // namespace Velqua
