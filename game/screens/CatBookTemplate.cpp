// The trees of the cat book and its popups: the book's two-by-three page of entries with
// the page arrows, the requirements, the detail, the undiscovered notice, and the three
// notices of the lobby's queue (a new cat, a medal, an unlocked upgrade). A cat is drawn
// as its body under its face, at the pieces' own proportions.
#include <type_traits>

#include "game/garden/CoinFruit.h"
#include "game/screens/CatBookElement.h"
#include "game/screens/PopupCatBook.h"
#include "game/screens/PopupCatBookCondition.h"
#include "game/screens/PopupCatBookInfo.h"
#include "game/screens/PopupCatBookUndiscovered.h"
#include "game/screens/PopupMedalGet.h"
#include "game/screens/PopupNewFind.h"
#include "game/screens/PopupUnlockEquipment.h"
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

constexpr Engine::Color kNewPink = Engine::Color::Hex(0xe8557f);

// PillButton hands its label back through the last argument, so the label can be given its text id
// only after that call.
Engine::Button* OkButton(GameObject* root, const char* name, float y) {
    Text* label = nullptr;
    Engine::Button* b = PillButton(name, root, {0, y}, 360, "green", GREEN_INK, "text", label);
    SetLocalText(label, "1");
    return b;
}

// The cat's body under its face, the face centred at pos; the face piece is 240 x 220 and
// the body 240 x 160, hanging 194 below the face's top at scale 1.
void CatPicture(GameObject* root, Vector2 pos, float scale, const std::string& faceName,
                const std::string& bodyName, Image*& face, Image*& body) {
    // The offset follows from the piece sizes: the face's top is 110 above pos, the body starts
    // 194 below that and its centre is 80 lower still, so 110 - 194 - 80 = -164. At scale 0.85
    // that is 139.4 below pos, with a body of 204 x 136. The body is made first so that the face
    // is drawn over it.
    body = Picture(bodyName, root, "cats/cat_body_01.svg", {pos.x, pos.y - 164 * scale},
                   {240 * scale, 160 * scale});
    face = Picture(faceName, root, "cats/cat_face_01.svg", pos, {240 * scale, 220 * scale});
}

// The raycast flag decides whether the panel takes touches: the book's entries pass true because
// the panel is the button's own surface, while plain rows pass false.
GameObject* Panel(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, bool raycast) {
    GameObject* go = Rect(name, parent, pos, size);
    PanelImage(go)->SetRaycastTarget(raycast);
    return go;
}

// The NEW mark: a pink plate with the word.
GameObject* NewBadge(GameObject* parent, Vector2 pos) {
    GameObject* go = Picture("goNew", parent, "ui/badge_new.svg", pos, {140, 64})->gameObject();
    Text* t = Label("textNew", go, {0, 2}, {108, 44}, 34, 18, UiBuild::Ink::White);
    SetLocalText(t, "UI_New");
    return go;
}

constexpr Vector2 kEntry{420, 390};

// Builds entry k with its parts in drawing order, later children lying over earlier ones: the cat,
// then the lock on top of it, then medals, badge and texts. Lock, medals and badge are all left
// visible here; CatBookElement::SetData switches each of them for the cat it is given.
CatBookElement* BuildElement(GameObject* root, int k, Vector2 pos) {
    GameObject* go = Panel("CatBookElement" + std::to_string(k), root, pos, kEntry, true);
    auto* element = go->AddComponent<CatBookElement>();
    element->_button = go->AddComponent<Engine::Button>();
    element->_button->pressedScale = 0.96f;

    // The fruit's own drawing at the book's size (its faces are 110 x 101 on the tree).
    CoinFruit* fruit = CoinFruit::BuildTemplate(go);
    fruit->gameObject()->SetName("catFlower");
    fruit->gameObject()->transform().SetAnchoredPosition({0, 50});
    // At 1.6 a face of 110 x 101 comes out as 176 x 161.6, which fits the 420 x 390 entry with
    // room for the texts below.
    fruit->gameObject()->transform().SetLocalScale(1.6f);
    element->_catFlower = fruit;

    element->_goLock = Picture("goLock", go, "ui/lock.svg", {0, 40}, {112, 112})->gameObject();
    // Bronze, silver and gold from left to right; the array runs gold, silver, bronze.
    for (int i = 0; i < 3; ++i) {
        // The order must match _arrGoMedal, where SetData tests index 0 against the gold threshold
        // and index 2 against the bronze one.
        static constexpr const char* kMedal[] = {"items/medal_gold.svg", "items/medal_silver.svg",
                                                 "items/medal_bronze.svg"};
        // Counting down from the right gives gold 170, silver 118 and bronze 66. The medals are 56
        // wide at a step of 52, so neighbours overlap by 4.
        float x = 170.0f - 52.0f * static_cast<float>(i);
        element->_arrGoMedal[static_cast<size_t>(i)] =
            Picture("arrGoMedal_" + std::to_string(i), go, kMedal[i], {x, 146}, {56, 62})->gameObject();
    }
    element->_goNew = NewBadge(go, {-130, 150});
    element->_textId = Label("textId", go, {0, -100}, {360, 46}, 32, 20, INK);
    element->_textName = Label("textName", go, {0, -150}, {380, 56}, 40, 22, PINK_INK);
    return element;
}

}  // namespace

GameObject* ScreenTemplates::BuildPopupCatBook(GameObject* parent) {
    constexpr Vector2 kWindow{1000, 1560};
    Frame f = BuildFrame(parent, "PopupCatBook", kWindow, "UI_CatBook");
    auto* popup = f.root->AddComponent<PopupCatBook>();
    popup->_textComplete = Label("textComplete", f.root, {0, 640}, {600, 60}, 42, 24, INK);
    // One height per row of two entries, so PAGE_SIZE may not exceed 6 without another value here.
    // Entry k takes column k % 2 and row k / 2: k = 3 lands at (220, -30). Steps of 440 across and
    // 410 down leave gaps of 20 around the 420 x 390 entries.
    constexpr float kRowY[] = {380, -30, -440};
    for (int k = 0; k < PopupCatBook::PAGE_SIZE; ++k)
        popup->_arrCatBook[static_cast<size_t>(k)] =
            BuildElement(f.root, k, {k % 2 == 0 ? -220.0f : 220.0f, kRowY[k / 2]});
    popup->_buttonLeft = PictureButton("buttonLeft", f.root, "ui/arrow_left.svg", {-250, -675}, {104, 104});
    popup->_buttonRight = PictureButton("buttonRight", f.root, "ui/arrow_right.svg", {250, -675}, {104, 104});
    popup->_textPage = Label("textPage", f.root, {0, -675}, {300, 70}, 44, 24, INK);
    popup->_buttonX = CloseButton("buttonX", f.root, kWindow);
    popup->animatorRoot = Finish(f);
    return f.root;
}

GameObject* ScreenTemplates::BuildPopupCatBookCondition(GameObject* parent) {
    constexpr Vector2 kWindow{900, 1420};
    Frame f = BuildFrame(parent, "PopupCatBookCondition", kWindow, "UI_CatBook");
    auto* popup = f.root->AddComponent<PopupCatBookCondition>();
    CatPicture(f.root, {0, 460}, 0.85f, "imageFace", "imageBody", popup->_imageFace, popup->_imageBody);
    Text* info = Label("textInfo", f.root, {0, 150}, {780, 100}, 40, 22, INK);
    SetLocalText(info, "UI_Condition");
    // The name, the thumbnail and the popup's level and check arrays share one index: 0 speaker, 1
    // water, 2 fence. Reordering one of them alone would put a level or a mark beside the wrong
    // equipment.
    static constexpr const char* kName[] = {"UI_Speaker", "UI_Water", "UI_Fence"};
    static constexpr const char* kThumb[] = {"items/speaker_2.svg", "items/water_2.svg", "items/fence_2.svg"};
    for (size_t i = 0; i < 3; ++i) {
        std::string n = std::to_string(i);
        // The rows sit at -40, -210 and -380; being 160 high they leave gaps of 10, and the last
        // one ends at -460, above the button at -580.
        GameObject* row =
            Panel("equipment_" + n, f.root, {0, -40.0f - 170.0f * static_cast<float>(i)}, {780, 160}, false);
        popup->_arrImageThumb[i] = Picture("arrImageThumb_" + n, row, kThumb[i], {-300, 0}, {130, 130});
        Text* name = Label("textName", row, {-60, 30}, {300, 56}, 38, 22, INK);
        name->SetAlignment(Engine::TextAnchor::MiddleLeft);
        SetLocalText(name, kName[i]);
        popup->_arrTextLevel[i] = Label("arrTextLevel_" + n, row, {-60, -30}, {300, 56}, 40, 22, INK);
        popup->_arrTextLevel[i]->SetAlignment(Engine::TextAnchor::MiddleLeft);
        // The check and the cross occupy the same spot and neither is hidden here, so the popup
        // needs both references to show one and hide the other.
        popup->_arrGoCheckV[i] =
            Picture("arrGoCheckV_" + n, row, "ui/check.svg", {290, 0}, {100, 100})->gameObject();
        popup->_arrGoCheckX[i] =
            Picture("arrGoCheckX_" + n, row, "ui/close.svg", {290, 0}, {100, 100})->gameObject();
    }
    popup->_buttonApply = OkButton(f.root, "buttonApply", -580);
    popup->_buttonX = CloseButton("buttonX", f.root, kWindow);
    popup->animatorRoot = Finish(f);
    return f.root;
}

GameObject* ScreenTemplates::BuildPopupCatBookInfo(GameObject* parent) {
    constexpr Vector2 kWindow{900, 1360};
    Frame f = BuildFrame(parent, "PopupCatBookInfo", kWindow, "UI_CatBook");
    auto* popup = f.root->AddComponent<PopupCatBookInfo>();
    popup->_textCatId = Label("textCatId", f.root, {0, 550}, {400, 50}, 34, 20, INK);
    popup->_textName = Label("textName", f.root, {0, 485}, {700, 76}, 56, 28, PINK_INK);
    // The loop follows the popup's array size, but the start of -70 centres exactly three stars,
    // at -70, 0 and 70; another array size needs another start.
    for (size_t i = 0; i < popup->_arrGoRarity.size(); ++i)
        popup->_arrGoRarity[i] = Picture("arrGoRarity_" + std::to_string(i), f.root, "effects/star.svg",
                                         {-70.0f + 70.0f * static_cast<float>(i), 410}, {68, 68})
                                     ->gameObject();
    // Made before the cat so that the glow stays behind it.
    Picture("glow", f.root, "effects/rare_glow.svg", {0, 170}, {420, 420});
    CatPicture(f.root, {0, 230}, 1.0f, "imageCatFace", "imageCatBody", popup->_imageCatFace,
               popup->_imageCatBody);
    popup->_textDesc = Label("textDesc", f.root, {0, -80}, {780, 150}, 38, 22, INK);
    // Each line carries the address of the popup field it fills, so one loop can build the three
    // rows and store each value label in its own field. The pointers refer to the popup component,
    // which already exists at this point.
    struct Line {
        const char* name;
        const char* labelId;
        Engine::Text** value;
        float y;
    } lines[] = {{"rowCollectCount", "UI_HarvestCount", &popup->_textCollectCount, -250},
                 {"rowNyangCoin", "UI_Price", &popup->_textNyangCoin, -380},
                 {"rowMaxTall", "UI_BestHeight", &popup->_textMaxTall, -510}};
    // Runs parallel to lines, index by index; a row added to one must be added to the other and to
    // the loop's bound.
    const char* valueNames[] = {"textCollectCount", "textNyangCoin", "textMaxTall"};
    for (size_t i = 0; i < 3; ++i) {
        GameObject* row = Panel(lines[i].name, f.root, {0, lines[i].y}, {780, 120}, false);
        Text* label = Label("textLabel", row, {-150, 0}, {400, 60}, 40, 22, INK);
        label->SetAlignment(Engine::TextAnchor::MiddleLeft);
        SetLocalText(label, lines[i].labelId);
        *lines[i].value = Label(valueNames[i], row, {200, 0}, {300, 64}, 46, 24, PINK_INK);
        (*lines[i].value)->SetAlignment(Engine::TextAnchor::MiddleRight);
        // Just the price row has a coin. It ends at x 52, where the value label begins at 50, and
        // the right alignment keeps a short number away from it.
        if (i == 1) Picture("coinIcon", row, "ui/coin.svg", {20, 0}, {64, 64});
    }
    popup->_buttonX = CloseButton("buttonX", f.root, kWindow);
    popup->animatorRoot = Finish(f);
    return f.root;
}

// The popup is opened without a cat id, so its picture is a fixed face tinted dark and tells
// nothing about which cat was tapped. The size of 150 x 138 keeps the face's 240 x 220
// proportions.
GameObject* ScreenTemplates::BuildPopupCatBookUndiscovered(GameObject* parent) {
    constexpr Vector2 kWindow{820, 760};
    Frame f = BuildFrame(parent, "PopupCatBookUndiscovered", kWindow, "Notice");
    auto* popup = f.root->AddComponent<PopupCatBookUndiscovered>();
    // A cat's dark shape: someone is still to be met.
    Picture("imageSilhouette", f.root, "cats/cat_face_05.svg", {0, 160}, {150, 138})
        ->SetColor({0.2f, 0.17f, 0.24f, 1});
    Text* message = Label("textMessage", f.root, {0, -20}, {700, 200}, 42, 24, INK);
    SetLocalText(message, "UI_Undiscovered");
    popup->_buttonApply = OkButton(f.root, "buttonApply", -230);
    popup->_buttonX = CloseButton("buttonX", f.root, kWindow);
    popup->animatorRoot = Finish(f);
    return f.root;
}

namespace {

// The new-cat notice and the medal notice share one layout: the cat in a glow, its id and
// name, a line of text and the OK button; the medal notice adds the medal beside the cat.
template <class P>
GameObject* BuildCatNotice(GameObject* parent, const char* name, bool medal) {
    // The medal flag moves the cat and names the text, while the type P decides which fields are
    // filled, so callers must pass true exactly when P is PopupMedalGet. The OK button is the one
    // button built here; there is no close button in the corner.
    constexpr Vector2 kWindow{860, 1100};
    Frame f = BuildFrame(parent, name, kWindow, "UI_CatBook");
    auto* popup = f.root->AddComponent<P>();
    // With a medal the glow and the cat move 120 to the left: the glow then spans -350 to 110, and
    // the medal, 220 wide at 230, starts at 120, clear of it.
    Picture("glow", f.root, "effects/rare_glow.svg", {medal ? -120.0f : 0.0f, 250}, {460, 460});
    CatPicture(f.root, {medal ? -120.0f : 0.0f, 300}, 0.95f, "imageFace", "imageBody", popup->_imageFace,
               popup->_imageBody);
    popup->_textId = Label("textId", f.root, {0, -10}, {400, 50}, 34, 20, INK);
    popup->_textName = Label("textName", f.root, {0, -70}, {700, 70}, 52, 26, PINK_INK);
    Text* message = Label(medal ? "textDesc" : "textMessage", f.root, {0, -190}, {760, 130}, 44, 24, INK);
    // The branch not taken is never instantiated, so P needs _textDesc and _imageMedal only when
    // it is PopupMedalGet; a plain if would demand them of PopupNewFind too. The medal text is
    // left for the popup to set, while the new-cat text is fixed here.
    if constexpr (std::is_same_v<P, PopupMedalGet>) {
        popup->_textDesc = message;
        popup->_imageMedal = Picture("imageMedal", f.root, "items/medal_bronze.svg", {230, 280}, {220, 242});
    } else {
        SetLocalText(message, "UI_NewFind");
    }
    popup->_buttonApply = OkButton(f.root, "buttonApply", -400);
    popup->animatorRoot = Finish(f);
    return f.root;
}

}  // namespace

GameObject* ScreenTemplates::BuildPopupNewFind(GameObject* parent) {
    return BuildCatNotice<PopupNewFind>(parent, "PopupNewFind", false);
}

GameObject* ScreenTemplates::BuildPopupMedalGet(GameObject* parent) {
    return BuildCatNotice<PopupMedalGet>(parent, "PopupMedalGet", true);
}

// Only the button and the animator root are handed to the popup, so the three equipment pictures
// and the message stay the same for every unlock. The glow comes first to lie behind the pictures,
// and the arrow after them to lie over the water bowl's lower edge.
GameObject* ScreenTemplates::BuildPopupUnlockEquipment(GameObject* parent) {
    constexpr Vector2 kWindow{860, 880};
    Frame f = BuildFrame(parent, "PopupUnlockEquipment", kWindow, "UI_Upgrade");
    auto* popup = f.root->AddComponent<PopupUnlockEquipment>();
    Picture("glow", f.root, "effects/rare_glow.svg", {0, 150}, {420, 420});
    Picture("imageSpeaker", f.root, "items/speaker_2.svg", {-220, 150}, {200, 200});
    Picture("imageWater", f.root, "items/water_2.svg", {0, 170}, {220, 220});
    Picture("imageFence", f.root, "items/fence_2.svg", {220, 150}, {200, 200});
    Picture("imageArrow", f.root, "ui/arrow_up.svg", {0, 20}, {96, 96});
    Text* message = Label("textMessage", f.root, {0, -110}, {760, 130}, 44, 24, INK);
    SetLocalText(message, "UI_UnlockEquipment");
    popup->_buttonApply = OkButton(f.root, "buttonApply", -300);
    popup->animatorRoot = Finish(f);
    return f.root;
}

}  // namespace Velqua
