// The upgrade screens' trees: the upgrade popup with one row per piece of equipment (the
// picture between two arrows, the level and its pips on the left; the name and the price,
// the lock or the max-level mark on the right), the condition popup with the cat to
// collect, and the success popup with the new picture and pips.
#include <array>

#include "engine/render/LayerMask.h"
#include "game/screens/PopupUpgrade.h"
#include "game/screens/PopupUpgradeCondition.h"
#include "game/screens/PopupUpgradeSuccess.h"
#include "game/screens/ScreenLayout.h"
#include "game/screens/ScreenTemplates.h"
#include "game/shell/GameConfig.h"

namespace Velqua {

using Engine::GameObject;
using Engine::Image;
using Engine::Sprite;
using Engine::SpriteBorder;
using Engine::Text;
using Engine::Vector2;
using namespace ScreenLayout;

namespace {

constexpr Vector2 kWindow{1000, 1540};
constexpr Vector2 kRow{900, 430};
constexpr float kRowY[] = {440, -10, -460};
constexpr const char* kNameId[] = {"UI_Speaker", "UI_Water", "UI_Fence"};
constexpr const char* kArt[] = {"items/speaker_", "items/water_", "items/fence_"};
constexpr Engine::Color kEmptyPip{0.55f, 0.5f, 0.45f, 0.35f};

std::string Art(E_Equipment e, int level) {
    return std::string(kArt[static_cast<int>(e)]) + std::to_string(level) + ".svg";
}

// Four level pips side by side, each over a faint empty one.
std::vector<GameObject*> Pips(GameObject* parent, Vector2 centre, float size, float gap) {
    std::vector<GameObject*> pips;
    for (int i = 0; i < GameConfig::EQUIPMENT_MAX_LEVEL; ++i) {
        Vector2 p{centre.x + (static_cast<float>(i) - 1.5f) * gap, centre.y};
        Picture("pipEmpty" + std::to_string(i), parent, "effects/star.svg", p, {size, size})
            ->SetColor(kEmptyPip);
        pips.push_back(Picture("arrGoCircle" + std::to_string(i), parent, "effects/star.svg", p, {size, size})
                           ->gameObject());
    }
    return pips;
}

UpgradeElement* BuildRow(GameObject* root, E_Equipment e, float y) {
    const int n = static_cast<int>(e);
    GameObject* row = Rect("UpgradeElement" + std::to_string(n), root, {0, y}, kRow);
    PanelImage(row);
    auto* element = row->AddComponent<UpgradeElement>();
    element->eEquipment = e;

    // The picture at the display level, or the faint first look while nothing is placed.
    constexpr Vector2 kThumb{-225, 40};
    Image* noItem = Picture("goNoItem", row, Art(e, 1), kThumb, {200, 200});
    noItem->SetColor({1, 1, 1, 0.35f});
    element->_goNoItem = noItem->gameObject();
    element->_imageThumb = Picture("imageThumb", row, Art(e, 2), kThumb, {220, 220});
    element->_buttonLeft =
        PictureButton("buttonLeft", row, "ui/arrow_left.svg", {kThumb.x - 160, kThumb.y}, {96, 96});
    element->_buttonRight =
        PictureButton("buttonRight", row, "ui/arrow_right.svg", {kThumb.x + 160, kThumb.y}, {96, 96});
    element->_textLevel = Label("textLevel", row, {kThumb.x, -105}, {220, 56}, 44, 24, INK);
    element->_arrGoCircle = Pips(row, {kThumb.x, -168}, 48, 56);

    Text* name = Label("textName", row, {215, 135}, {400, 76}, 52, 26, INK);
    SetLocalText(name, kNameId[n]);

    Text* label = nullptr;
    element->_buttonUpgrade =
        PillButton("buttonUpgrade", row, {215, -45}, 340, "green", GREEN_INK, "textCoin", label);
    element->_textCoin = label;
    Picture("imageCoin", element->_buttonUpgrade->gameObject(), "ui/coin.svg", {-100, 8}, {72, 72});
    label->transform().SetAnchoredPosition({40, 8});
    label->transform().SetSize({190, 96});

    // The lock is a wide grey plate: its text names the cat and needs two lines.
    GameObject* lock = Rect("buttonLock", row, {215, -60}, {400, 210});
    auto* lockImage = lock->AddComponent<Image>();
    lockImage->SetSprite(Sprite::Load("ui/button_pill_grey_normal.svg", SpriteBorder{64, 40, 64, 24}));
    lockImage->SetType(Image::Type::Sliced);
    element->_buttonLock = lock->AddComponent<Engine::Button>();
    element->_buttonLock->pressedScale = 0.97f;
    Picture("imageLock", lock, "ui/lock.svg", {-140, 8}, {84, 84});
    element->_textNextCatId = Label("textNextCatId", lock, {40, 8}, {270, 170}, 34, 20, GREY_INK);

    GameObject* max = Rect("goMaxLevel", row, {215, -45}, {400, 110});
    Picture("imageCheck", max, "ui/check.svg", {-135, 0}, {96, 96});
    Text* maxText = Label("textMaxLevel", max, {45, 0}, {260, 90}, 48, 24, PINK_INK);
    SetLocalText(maxText, "UI_MaxLevel");
    max->SetActive(false);
    element->_goMaxLevel = max;
    return element;
}

}  // namespace

GameObject* ScreenTemplates::BuildPopupUpgrade(GameObject* parent) {
    Frame f = BuildFrame(parent, "PopupUpgrade", kWindow, "UI_Upgrade");
    auto* popup = f.root->AddComponent<PopupUpgrade>();
    // Over the lobby's own coin counter, which the backdrop dims.
    popup->_coinTop = CoinTop(f.root, {-310, 870});
    for (E_Equipment e : {E_Equipment::SPEAKER, E_Equipment::WATER, E_Equipment::FENCE})
        popup->_arrUpgradeElement.push_back(BuildRow(f.root, e, kRowY[static_cast<int>(e)]));
    popup->_buttonX = CloseButton("buttonX", f.root, kWindow);
    popup->animatorRoot = Finish(f);
    return f.root;
}

GameObject* ScreenTemplates::BuildPopupUpgradeCondition(GameObject* parent) {
    constexpr Vector2 kSmall{820, 980};
    Frame f = BuildFrame(parent, "PopupUpgradeCondition", kSmall, "UI_UpgradeCondition");
    auto* popup = f.root->AddComponent<PopupUpgradeCondition>();
    // The cat stands as on the tree's book pages: the body under the face, necks joined.
    popup->_imageBody = Picture("imageBody", f.root, "", {0, 40}, {240, 160});
    popup->_imageFace = Picture("imageFace", f.root, "", {0, 204}, {240, 220});
    popup->_textCatId = Label("textCatId", f.root, {0, -90}, {600, 76}, 54, 28, PINK_INK);
    Text* info = Label("textInfo", f.root, {0, -195}, {680, 120}, 40, 22, INK);
    SetLocalText(info, "UI_UpgradeConditionInfo");
    Text* label = nullptr;
    popup->_buttonApply =
        PillButton("buttonApply", f.root, {0, -360}, 360, "green", GREEN_INK, "textApply", label);
    SetLocalText(label, "1");
    popup->_buttonX = CloseButton("buttonX", f.root, kSmall);
    popup->animatorRoot = Finish(f);
    return f.root;
}

GameObject* ScreenTemplates::BuildPopupUpgradeSuccess(GameObject* parent) {
    constexpr Vector2 kSmall{820, 860};
    Frame f = BuildFrame(parent, "PopupUpgradeSuccess", kSmall, "UI_UpgradeSuccess");
    auto* popup = f.root->AddComponent<PopupUpgradeSuccess>();
    for (E_Equipment e : {E_Equipment::SPEAKER, E_Equipment::WATER, E_Equipment::FENCE}) {
        const size_t i = static_cast<size_t>(e);
        GameObject* thumb = Rect("arrGoThumb" + std::to_string(i), f.root, {0, 120}, {280, 280});
        popup->_arrGoThumb[i] = thumb;
        popup->_arrImageThumb[i] = Picture("imageThumb", thumb, Art(e, 2), {0, 0}, {280, 280});
        // SetData picks the one piece; until then the speaker's second look stands for it.
        thumb->SetActive(e == E_Equipment::SPEAKER);
    }
    popup->_arrGoCircle = Pips(f.root, {0, -80}, 64, 76);
    for (size_t i = 2; i < popup->_arrGoCircle.size(); ++i) popup->_arrGoCircle[i]->SetActive(false);
    popup->_textLevel = Label("textLevel", f.root, {0, -165}, {400, 70}, 52, 28, INK);
    Text* label = nullptr;
    popup->_buttonApply =
        PillButton("buttonApply", f.root, {0, -305}, 360, "green", GREEN_INK, "textApply", label);
    SetLocalText(label, "1");
    // It opens and closes at once: no animation, only the UI layer.
    int uiLayer = Engine::LayerMask::NameToLayer(GameConfig::CAMERA_UI);
    if (uiLayer >= 0) f.root->SetLayer(uiLayer, true);
    return f.root;
}

}  // namespace Velqua
