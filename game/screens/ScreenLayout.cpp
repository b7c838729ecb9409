/*
 * Builds the popups' object trees from shared parts. A template starts with BuildFrame, hangs its
 * own labels, pictures and buttons on the returned root, and ends with Finish, which walks the
 * root's children to animate them and sets the layer. The Frame carries the pointers from the
 * first call to the last; the helpers keep no state of their own.
 */
#include "game/screens/ScreenLayout.h"

#include "engine/render/LayerMask.h"
#include "game/shell/GameConfig.h"
#include "game/ui/LocalText.h"
#include "game/ui/PopupAnimations.h"
#include "game/ui/UiBuild.h"

namespace Velqua::ScreenLayout {

using Engine::GameObject;
using Engine::Image;
using Engine::Sprite;
using Engine::SpriteBorder;
using Engine::Text;
using Engine::Vector2;

GameObject* Rect(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
    return UiBuild::Rect(name, parent, pos, size);
}

Text* Label(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, int maxSize, int minSize,
            Engine::Color color) {
    return UiBuild::Label(name, parent, pos, size, maxSize, minSize, color);
}

Image* Picture(const std::string& name, GameObject* parent, const std::string& sprite, Vector2 pos,
               Vector2 size) {
    auto* img = Rect(name, parent, pos, size)->AddComponent<Image>();
    if (!sprite.empty()) img->SetSprite(Sprite::Load(sprite));
    img->SetPreserveAspect(true);
    // Pictures ignore touches, so one laid over a button does not block it.
    img->SetRaycastTarget(false);
    return img;
}

Engine::Button* PillButton(const std::string& name, GameObject* parent, Vector2 pos, float width,
                           const std::string& colour, Engine::Color ink, const std::string& labelName,
                           Text*& label) {
    // The label box is 80 px narrower than the button: a width of 400 leaves 320 for the text, and
    // the width must stay above 80.
    GameObject* go = Rect(name, parent, pos, {width, 136});
    auto* img = go->AddComponent<Image>();
    // The nine-slice keeps the rounded ends and the lip at any width.
    img->SetSprite(Sprite::Load("ui/button_pill_" + colour + "_normal.svg", SpriteBorder{64, 40, 64, 24}));
    img->SetType(Image::Type::Sliced);
    auto* b = go->AddComponent<Engine::Button>();
    b->pressedScale = 0.95f;
    // The face sits above the 16 px lip.
    label = Label(labelName, go, {0, 8}, {width - 80, 96}, 52, 26, ink);
    return b;
}

Engine::Button* PictureButton(const std::string& name, GameObject* parent, const std::string& sprite,
                              Vector2 pos, Vector2 size) {
    GameObject* go = Rect(name, parent, pos, size);
    auto* img = go->AddComponent<Image>();
    img->SetSprite(Sprite::Load(sprite));
    img->SetPreserveAspect(true);
    auto* b = go->AddComponent<Engine::Button>();
    b->pressedScale = 0.92f;
    return b;
}

Frame BuildFrame(GameObject* parent, const std::string& name, Vector2 window, const std::string& titleId) {
    Frame f;
    f.root = GameObject::CreateRect(name, parent, {0, 0});
    f.root->transform().SetAnchors({0, 0}, {1, 1});
    f.root->SetActive(false);

    GameObject* dimObj = GameObject::CreateRect("dim", f.root, {0, 0});
    dimObj->transform().SetAnchors({0, 0}, {1, 1});
    f.dim = dimObj->AddComponent<Image>();
    // Finish passes the same DIM_ALPHA to the animations, so the backdrop's alpha has one source.
    f.dim->SetColor({0, 0, 0, DIM_ALPHA});

    f.window = Rect("window", f.root, {0, 0}, window);
    auto* frame = f.window->AddComponent<Image>();
    frame->SetSprite(Sprite::Load("ui/popup_frame.svg", SpriteBorder{80, 80, 80, 80}));
    frame->SetType(Image::Type::Sliced);

    // In a window 1200 high the ribbon is centred at y 590 and, being 110 high, spans 535 to 645,
    // across the top edge at 600.
    f.ribbon = Rect("ribbon", f.root, {0, window.y / 2 - 10}, {640, 110});
    auto* ribbonImage = f.ribbon->AddComponent<Image>();
    ribbonImage->SetSprite(Sprite::Load("ui/ribbon.svg", SpriteBorder{90, 0, 90, 0}));
    ribbonImage->SetType(Image::Type::Sliced);
    ribbonImage->SetRaycastTarget(false);

    f.title = Label("textTitle", f.root, {0, window.y / 2 - 4}, {460, 80}, 52, 28, TITLE_INK);
    SetLocalText(f.title, titleId);
    return f;
}

Image* PanelImage(GameObject* go) {
    auto* panel = go->AddComponent<Image>();
    // The corners take 56 px on each side, so an object under 112 px either way has no room for
    // them at full size.
    panel->SetSprite(Sprite::Load("ui/panel.svg", SpriteBorder{56, 56, 56, 56}));
    panel->SetType(Image::Type::Sliced);
    return panel;
}

// For a 900 by 1200 window the centre is at (400, 550); half of 112 is 56, so the button reaches 6
// px past both edges.
Engine::Button* CloseButton(const std::string& name, GameObject* root, Vector2 window) {
    return PictureButton(name, root, "ui/close.svg", {window.x / 2 - 50, window.y / 2 - 50}, {112, 112});
}

CoinForPopup* CoinTop(GameObject* parent, Vector2 pos) {
    GameObject* plate = Rect("coinTop", parent, pos, {380, 104});
    auto* img = plate->AddComponent<Image>();
    img->SetSprite(Sprite::Load("ui/coin_plate.svg", SpriteBorder{96, 0, 48, 0}));
    img->SetType(Image::Type::Sliced);
    img->SetRaycastTarget(false);
    // The icon spans x -184 to -96 and the label below -89 to 161, so they stay apart inside the
    // plate's -190 to 190.
    Picture("coinIcon", plate, "ui/coin.svg", {-140, 0}, {88, 88});
    auto* coin = plate->AddComponent<CoinForPopup>();
    coin->_textCoin = Label("textCoin", plate, {36, 2}, {250, 80}, 50, 26, INK);
    return coin;
}

void SetLocalText(Text* label, const std::string& id) {
    if (!label) return;
    label->SetText(LocalText::Get(id));
    UiBuild::Localize(label, id);
}

Engine::Animator* Finish(const Frame& frame) {
    std::vector<GameObject*> parts;
    // Only direct children are listed, without the backdrop, which is handed over separately with
    // its alpha. A child added to the root after this call is not among the animated parts.
    for (size_t i = 0; i < frame.root->childCount(); ++i)
        if (GameObject* child = frame.root->GetChild(i); child != frame.dim->gameObject())
            parts.push_back(child);
    Engine::Animator* animator = PopupAnimations::Add(frame.root, parts, frame.dim, DIM_ALPHA);
    // A negative index means no layer has that name; the tree then keeps the layer it had.
    int uiLayer = Engine::LayerMask::NameToLayer(GameConfig::CAMERA_UI);
    if (uiLayer >= 0) frame.root->SetLayer(uiLayer, true);
    return animator;
}

}  // namespace Velqua::ScreenLayout
