/*
 * Builds the title screen that covers the garden, and the cameras that draw the game scene.
 * BuildInitScreen makes the background first, then the logo and button over it, and hands the
 * button, label and animator to the InitScreen component. A tap goes from the button to
 * InitScreen::OnClickStart, which plays the clip made by TitleOutClip. BuildUICamera sets up two
 * cameras under the root and returns only the main one.
 */
#include "game/startup/InitScreenBuilder.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/LayerMask.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenCover.h"
#include "engine/ui/Text.h"
#include "game/shell/DynamicScreen.h"
#include "game/ui/UiBuild.h"

namespace Velqua {

using Engine::GameObject;

namespace {

// The title's out-animation: the whole screen grows a little and fades away in half a
// second, uncovering the garden that was built behind it.
Engine::Animator::Clip TitleOutClip() {
    // Each graphic's colour is kept from the first pose that meets it, and later poses fade from
    // that kept colour. Multiplying the current alpha instead would compound the fade frame after
    // frame. The map is shared so that copies of the pose function use the same colours.
    auto baseColors = std::make_shared<std::map<Engine::Graphic*, Engine::Color>>();
    Engine::Animator::Clip clip;
    clip.length = 0.5f;
    clip.pose = [baseColors](GameObject& root, float t) {
        float k = std::clamp(t / 0.5f, 0.0f, 1.0f);
        // Squaring makes the change start slowly and finish fast: at t = 0.25, k is 0.5 and eased
        // is 0.25, so the scale is 1.02 and the alpha three quarters of its starting value.
        float eased = k * k;
        root.transform().SetLocalScale(1.0f + 0.08f * eased);
        std::vector<Engine::Graphic*> graphics;
        root.GetComponentsInChildren<Engine::Graphic>(graphics, true);
        for (Engine::Graphic* g : graphics) {
            auto it = baseColors->find(g);
            if (it == baseColors->end()) it = baseColors->emplace(g, g->color()).first;
            Engine::Color c = it->second;
            c.a *= 1.0f - eased;
            g->SetColor(c);
        }
    };
    return clip;
}

GameObject* FullScreenImage(const char* name, GameObject* parent, const char* sprite) {
    GameObject* go = GameObject::CreateRect(name, parent, {0, 0});
    go->transform().SetAnchors({0, 0}, {1, 1});
    auto* img = go->AddComponent<Engine::Image>();
    img->SetSprite(Engine::Sprite::Load(sprite));
    img->SetRaycastTarget(false);
    return go;
}

}  // namespace

InitScreen* BuildInitScreen(GameObject* canvas) {
    GameObject* go = GameObject::CreateRect("InitScreen", canvas, {0, 0});
    go->transform().SetAnchors({0, 0}, {1, 1});
    auto* screen = go->AddComponent<InitScreen>();

    // The opaque background hides the garden built behind it: the garden's changes there
    // ask for no redraw until the title fades.
    FullScreenImage("background", go, "title/title_bg.svg")->AddComponent<Engine::ScreenCover>();
    // The logo is 900 x 500, its top-left at (90, 260) of the design.
    GameObject* logo = GameObject::CreateRect("logo", go, {900, 500});
    // Measured from the centre of a 1920-high design: 960 up to the top edge, 260 down to the
    // logo's top and 250 more to its middle, which gives 450.
    logo->transform().SetAnchoredPosition({0, 960.0f - 260.0f - 250.0f});
    auto* logoImage = logo->AddComponent<Engine::Image>();
    logoImage->SetSprite(Engine::Sprite::Load("title/title_logo.svg"));
    logoImage->SetRaycastTarget(false);

    GameObject* button = GameObject::CreateRect("buttonStart", go, {560, 170});
    button->transform().SetAnchoredPosition({0, -790});
    auto* buttonImage = button->AddComponent<Engine::Image>();
    buttonImage->SetSprite(Engine::Sprite::Load("ui/button_pill_green_normal.svg", {80, 0, 80, 0}));
    buttonImage->SetType(Engine::Image::Type::Sliced);
    auto* startButton = button->AddComponent<Engine::Button>();
    startButton->pressedScale = 0.95f;
    startButton->onClick.AddListener([screen] { screen->OnClickStart(); });
    screen->_buttonStart = startButton;

    GameObject* label = GameObject::CreateRect("textStart", button, {0, 0});
    label->transform().SetAnchors({0, 0}, {1, 1});
    // With stretched anchors this is relative to the button: 560 x 170 less 60 x 30 leaves 500 x
    // 140 for the text.
    label->transform().SetSizeDelta({-60, -30});
    Engine::Text* text = UiBuild::BestFitText(label, 64, 30, UiBuild::Ink::Forest);
    screen->_textStart = text;

    auto* animator = go->AddComponent<Engine::Animator>();
    // InitScreen::OnClickStart plays the state by this exact name, so both spellings must change
    // together.
    animator->AddState("FX_Tilte_Out", TitleOutClip());
    screen->_animator = animator;
    return screen;
}

Engine::Component* BuildUICamera(GameObject* root) {
    GameObject* ui = GameObject::Create("UI", root);
    auto* camera = ui->AddComponent<Engine::Camera>();
    camera->SetOrthographicSize(960);
    camera->SetDepth(0);
    camera->SetCullingMask(Engine::LayerMask::GetMask({"Default", "UI"}));
    camera->SetClearFlags(Engine::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(Engine::Color::Hex(0xBFE6F5));
    ui->AddComponent<DynamicScreen>();
    // Highlighted objects are drawn by their own camera, above everything else.
    GameObject* highlight = GameObject::Create("Highlight", root);
    auto* hcam = highlight->AddComponent<Engine::Camera>();
    hcam->SetOrthographicSize(960);
    hcam->SetDepth(10);
    hcam->SetCullingMask(Engine::LayerMask::GetMask({"Highlight"}));
    // Clearing only depth keeps the picture the UI camera has already drawn at depth 0; a solid
    // colour here would wipe it.
    hcam->SetClearFlags(Engine::CameraClearFlags::DepthOnly);
    highlight->AddComponent<DynamicScreen>();
    return camera;
}

}  // namespace Velqua
