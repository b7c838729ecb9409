/*
 * Builds both dialogs through one template function that takes the popup class and a table of
 * sizes. It makes the backdrop, window and ribbon, adds the popup component, then creates the
 * labels and buttons straight into its fields. The animator comes after the parts are placed
 * because it reads their positions, and the layer is set last so it reaches the whole tree.
 * Register hands the two builders to the resource manager, which calls them by name.
 */
#include "game/ui/PopupCommonTemplate.h"

#include "engine/render/LayerMask.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/content/ResourceManager.h"
#include "game/shell/GameConfig.h"
#include "game/ui/PopupAnimations.h"
#include "game/ui/PopupCommonLarge.h"
#include "game/ui/UiBuild.h"

namespace Velqua {

using Engine::Color;
using Engine::GameObject;
using Engine::Image;
using Engine::Sprite;
using Engine::SpriteBorder;
using Engine::Text;
using Engine::TextAnchor;
using Engine::Vector2;

namespace {

// Used for the backdrop's first colour and as the full alpha of its fades, so the two agree.
constexpr float kDimAlpha = 0.55f;
constexpr Color kInk = UiBuild::Ink::Brown;
constexpr Color kTitleInk = UiBuild::Ink::Pink;
// Labels in a dark tone of their button's colour read better than white on pastel.
constexpr Color kGreenInk = UiBuild::Ink::Green;
constexpr Color kBlueInk = UiBuild::Ink::Blue;

// Sizes of the window and message box, and the heights of the message and button centres measured
// from the middle of the root.
struct Size {
    Vector2 window;
    Vector2 desc;
    float descY;
    float buttonsY;
};

GameObject* Rect(const char* name, GameObject* parent, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::CreateRect(name, parent, size);
    go->transform().SetAnchoredPosition(pos);
    return go;
}

Text* Label(const char* name, GameObject* parent, Vector2 pos, Vector2 size, int maxSize, int minSize,
            Color color) {
    // Korean and English differ a lot in length: shrink to fit, never spill out of the box.
    return UiBuild::BestFitText(Rect(name, parent, pos, size), maxSize, minSize, color);
}

// Pill buttons: the picture's nine-slice keeps the rounded ends and the lip at any width.
Engine::Button* PillButton(const char* name, GameObject* parent, Vector2 pos, float width, const char* colour,
                           Color ink, const char* labelName, Text*& label) {
    // The height is fixed and only the width varies. The label is 80 narrower than the button: 240
    // on one of 320, 340 on one of 420.
    GameObject* go = Rect(name, parent, pos, {width, 136});
    auto* img = go->AddComponent<Image>();
    img->SetSprite(
        Sprite::Load(std::string("ui/button_pill_") + colour + "_normal.svg", SpriteBorder{64, 40, 64, 24}));
    img->SetType(Image::Type::Sliced);
    auto* b = go->AddComponent<Engine::Button>();
    b->pressedScale = 0.95f;
    // The face sits above the 16 px lip.
    label = Label(labelName, go, {0, 8}, {width - 80, 96}, 52, 28, ink);
    return b;
}

// P must offer PopupCommon's fields, since the parts are assigned to them directly.
template <class P>
GameObject* Build(GameObject* parent, const char* name, const Size& s) {
    GameObject* root = GameObject::CreateRect(name, parent, {0, 0});
    // Anchors in opposite corners with zero size stretch the root over its whole parent; the
    // backdrop does the same within the root.
    root->transform().SetAnchors({0, 0}, {1, 1});
    // Kept inactive while it is built. PopupCommon::VelqAwake skips null buttons, so it must not
    // run before the fields below are filled.
    root->SetActive(false);

    GameObject* dimObj = GameObject::CreateRect("dim", root, {0, 0});
    dimObj->transform().SetAnchors({0, 0}, {1, 1});
    auto* dim = dimObj->AddComponent<Image>();
    dim->SetColor({0, 0, 0, kDimAlpha});

    GameObject* window = Rect("window", root, {0, 0}, s.window);
    auto* frame = window->AddComponent<Image>();
    frame->SetSprite(Sprite::Load("ui/popup_frame.svg", SpriteBorder{80, 80, 80, 80}));
    frame->SetType(Image::Type::Sliced);

    // The parts sit on the window but are children of the root, so every field's object is
    // reached as PopupCommon/<field>.
    GameObject* ribbon = Rect("ribbon", root, {0, s.window.y / 2 - 10}, {640, 110});
    auto* ribbonImage = ribbon->AddComponent<Image>();
    ribbonImage->SetSprite(Sprite::Load("ui/ribbon.svg", SpriteBorder{90, 0, 90, 0}));
    ribbonImage->SetType(Image::Type::Sliced);
    // The ribbon is decoration only and takes no touches.
    ribbonImage->SetRaycastTarget(false);

    auto* popup = root->AddComponent<P>();
    // The title sits 6 above the ribbon's centre: in a window 760 high the ribbon is at 370 and
    // the title at 376.
    popup->textTitle = Label("textTitle", root, {0, s.window.y / 2 - 4}, {460, 80}, 52, 28, kTitleInk);
    popup->descText = Label("descText", root, {0, s.descY}, s.desc, 50, 26, kInk);
    popup->descText->SetLineSpacing(1.15f);
    // Two buttons of 320 inside the frame's 80 px border, 60 apart.
    float half = 190;
    popup->buttonOne =
        PillButton("buttonOne", root, {0, s.buttonsY}, 420, "green", kGreenInk, "textOne", popup->textOne);
    // With centres at -190 and 190 the pair covers -350 to -30 and 30 to 350; in the 880 wide
    // window the frame's border starts at 360.
    popup->buttonLeft = PillButton("buttonLeft", root, {-half, s.buttonsY}, 320, "blue", kBlueInk, "textLeft",
                                   popup->textLeft);
    popup->buttonRight = PillButton("buttonRight", root, {half, s.buttonsY}, 320, "green", kGreenInk,
                                    "textRight", popup->textRight);
    // Starts in the one-button layout, matching PopupCommon's initial E_Button::OK.
    popup->buttonLeft->gameObject()->SetActive(false);
    popup->buttonRight->gameObject()->SetActive(false);
    // The labels, buttons and ribbon are not children of the window, so each must be listed here
    // or it would stand still while the window scales. The two hidden buttons are listed too, as a
    // later layout may show them.
    popup->animatorRoot = PopupAnimations::Add(
        root,
        {window, ribbon, popup->textTitle->gameObject(), popup->descText->gameObject(),
         popup->buttonOne->gameObject(), popup->buttonLeft->gameObject(), popup->buttonRight->gameObject()},
        dim, kDimAlpha);

    int uiLayer = Engine::LayerMask::NameToLayer(GameConfig::CAMERA_UI);
    // A negative index means the layer name is unknown; the tree then keeps its default layer.
    if (uiLayer >= 0) root->SetLayer(uiLayer, true);
    return root;
}

}  // namespace

GameObject* PopupCommonTemplate::BuildPopupCommon(GameObject* parent) {
    // The message box covers y from -130 to 210 and the buttons, 136 high, from -318 to -182,
    // which leaves a gap of 52.
    return Build<PopupCommon>(parent, "PopupCommon", {{880, 760}, {720, 340}, 40, -250});
}

GameObject* PopupCommonTemplate::BuildPopupCommonLarge(GameObject* parent) {
    // Here the message box covers -350 to 430 and the buttons -558 to -422, a gap of 72.
    return Build<PopupCommonLarge>(parent, "PopupCommonLarge", {{960, 1240}, {800, 780}, 40, -490});
}

void PopupCommonTemplate::Register() {
    // The registered name matches the name of the root object that the builder creates.
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupCommon", &PopupCommonTemplate::BuildPopupCommon));
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupCommonLarge", &PopupCommonTemplate::BuildPopupCommonLarge));
}

}  // namespace Velqua
