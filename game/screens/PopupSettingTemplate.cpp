// The settings popup's tree: a music row (label, two arrows around the on/off pair), an
// effects row, an analytics row, the window's full screen and low-power rows and the language
// row, then the four how-to buttons, on the popup frame.
#include "game/screens/PopupSetting.h"
#include "game/screens/ScreenLayout.h"
#include "game/screens/ScreenTemplates.h"

namespace Velqua {

using Engine::GameObject;
using Engine::Text;
using Engine::Vector2;
using namespace ScreenLayout;

namespace {

// Positions below are centres measured from the window's middle, so content has to stay within 450
// to each side and 900 up or down.
constexpr Vector2 kWindow{900, 1800};
// At this centre and width a pill spans x 40 to 260. The music arrows, 96 wide at -40 and 310,
// span -88 to 8 and 262 to 358, so the right one is only 2 units away.
constexpr float kToggleX = 150;
constexpr float kToggleWidth = 220;

// The on-button (green) and the off-button (grey) share one place; one shows at a time.
void Toggle(GameObject* root, const std::string& on, const std::string& off, float y,
            Engine::Button*& onButton, Engine::Button*& offButton) {
    // PillButton hands its text back through label, so each text id has to be set before the next
    // call replaces it. The two button references are the popup's own fields, filled in directly.
    Text* label = nullptr;
    onButton = PillButton(on, root, {kToggleX, y}, kToggleWidth, "green", GREEN_INK, "textOn", label);
    SetLocalText(label, "UI_State_On");
    offButton = PillButton(off, root, {kToggleX, y}, kToggleWidth, "grey", GREY_INK, "textOff", label);
    SetLocalText(label, "UI_State_Off");
    // Only a starting state, so the two do not overlap before Show sets the real one.
    offButton->gameObject()->SetActive(false);
}

// A row's label on the left.
void RowLabel(GameObject* root, const std::string& name, const std::string& textId, float y) {
    // Spans x -360 to -110, which stays clear of the music row's left arrow, whose edge is at -88.
    Text* label = Label(name, root, {-235, y + 8}, {250, 90}, 46, 24, INK);
    label->SetAlignment(Engine::TextAnchor::MiddleLeft);
    SetLocalText(label, textId);
}

Engine::Button* HowTo(GameObject* root, const std::string& name, const std::string& textId, float y) {
    Text* label = nullptr;
    Engine::Button* b = PillButton(name, root, {0, y}, 620, "blue", BLUE_INK, "text", label);
    SetLocalText(label, textId);
    return b;
}

}  // namespace

// The component is added before the rows because they store their buttons in its fields. A new
// button needs a field here and a wire call in PopupSetting::VelqAwake, or pressing it does
// nothing.
GameObject* ScreenTemplates::BuildPopupSetting(GameObject* parent) {
    Frame f = BuildFrame(parent, "PopupSetting", kWindow, "UI_Setting");
    auto* popup = f.root->AddComponent<PopupSetting>();

    // The rows step down by 150, from 700 to -50; a row put in between has to push the lower ones
    // down by the same step.
    constexpr float kBgmY = 700, kSfxY = 550, kAnalyticsY = 400, kFullScreenY = 250, kLowPowerY = 100,
                    kLanguageY = -50;
    Text* bgm = Label("textBGM", f.root, {-235, kBgmY + 8}, {250, 90}, 46, 24, INK);
    bgm->SetAlignment(Engine::TextAnchor::MiddleLeft);
    SetLocalText(bgm, "UI_BGM");
    popup->_buttonBGMLeft =
        PictureButton("buttonBGMLeft", f.root, "ui/arrow_left.svg", {-40, kBgmY + 8}, {96, 96});
    Toggle(f.root, "buttonBGMOn", "buttonBGMOff", kBgmY, popup->_buttonBGMOn, popup->_buttonBGMOff);
    popup->_buttonBGMRight =
        PictureButton("buttonBGMRight", f.root, "ui/arrow_right.svg", {kToggleX + 160, kBgmY + 8}, {96, 96});

    Text* sfx = Label("textSFX", f.root, {-235, kSfxY + 8}, {250, 90}, 46, 24, INK);
    sfx->SetAlignment(Engine::TextAnchor::MiddleLeft);
    SetLocalText(sfx, "UI_SFX");
    Toggle(f.root, "buttonSFXOn", "buttonSFXOff", kSfxY, popup->_buttonSFXOn, popup->_buttonSFXOff);

    Text* analytics = Label("textAnalytics", f.root, {-235, kAnalyticsY + 8}, {250, 90}, 46, 24, INK);
    analytics->SetAlignment(Engine::TextAnchor::MiddleLeft);
    SetLocalText(analytics, "UI_Analytics");
    Toggle(f.root, "buttonAnalyticsOn", "buttonAnalyticsOff", kAnalyticsY, popup->_buttonAnalyticsOn,
           popup->_buttonAnalyticsOff);

    RowLabel(f.root, "textFullScreen", "UI_FullScreen", kFullScreenY);
    Toggle(f.root, "buttonFullScreenOn", "buttonFullScreenOff", kFullScreenY, popup->_buttonFullScreenOn,
           popup->_buttonFullScreenOff);
    RowLabel(f.root, "textLowPower", "UI_LowPower", kLowPowerY);
    Toggle(f.root, "buttonLowPowerOn", "buttonLowPowerOff", kLowPowerY, popup->_buttonLowPowerOn,
           popup->_buttonLowPowerOff);

    // The language names are written in their own language whatever the texts shown.
    RowLabel(f.root, "textLanguage", "UI_Language", kLanguageY);
    // Toggle does not fit this pair: both buttons are blue and each has its own text id in place
    // of on and off. They still share one place.
    Text* label = nullptr;
    popup->_buttonLanguageKorean = PillButton("buttonLanguageKorean", f.root, {kToggleX, kLanguageY},
                                              kToggleWidth, "blue", BLUE_INK, "text", label);
    SetLocalText(label, "UI_Lang_Korean");
    popup->_buttonLanguageEnglish = PillButton("buttonLanguageEnglish", f.root, {kToggleX, kLanguageY},
                                               kToggleWidth, "blue", BLUE_INK, "text", label);
    SetLocalText(label, "UI_Lang_English");
    // Korean is the one left visible until Show reads the current language.
    popup->_buttonLanguageEnglish->gameObject()->SetActive(false);

    popup->_buttonHarvestWay = HowTo(f.root, "buttonHarvestWay", "UI_HowToHarvest", -220);
    popup->_buttonUpgrade = HowTo(f.root, "buttonUpgrade", "UI_HowToUpgrade", -370);
    popup->_buttonCollection = HowTo(f.root, "buttonCollection", "UI_HowToCollect", -520);
    popup->_buttonTip = HowTo(f.root, "buttonTip", "UI_Tip", -670);

    popup->_buttonX = CloseButton("buttonX", f.root, kWindow);
    // Finish comes last, once the rows and the close button are in the tree, and its result is
    // kept as the popup's animatorRoot.
    popup->animatorRoot = Finish(f);
    return f.root;
}

}  // namespace Velqua
