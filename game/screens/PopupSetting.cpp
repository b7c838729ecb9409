/*
 * Connects the settings buttons to the sound, analytics, window and language services and shows
 * their current state. Show reads each service again, so the buttons are right even if a setting
 * changed while the popup was closed. A click stores the new value, then calls the matching setter
 * to swap the visible button. For music and effects that setter also mutes or unmutes the player,
 * so the stored choice and the setter call belong together.
 */
#include "game/screens/PopupSetting.h"

#include "engine/platform/WindowSettings.h"
#include "engine/scene/Handle.h"
#include "game/screens/PopupTutoBook.h"
#include "game/screens/PopupTutoGardening.h"
#include "game/screens/PopupTutoTip.h"
#include "game/screens/PopupTutoUpgrade.h"
#include "game/services/FirebaseManager.h"
#include "game/sound/SoundManager.h"
#include "game/sound/SoundSettings.h"
#include "game/tables/LocalizationManager.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

namespace {

// Serves the window and language handlers, and stays silent when there is no sound manager.
void PlayButton() {
    if (SoundManager* sound = SoundManager::InstanceIfExists()) sound->sfx()->Play(E_SFX::button);
}

}  // namespace

void PopupSetting::VelqAwake() {
    Engine::Handle<PopupSetting> self(this);
    // Takes the handler as a member-function pointer, so a handler wired here must return void and
    // take no arguments. A button the template left null is skipped. The listener keeps a handle,
    // not a bare pointer, so a click that arrives after the popup is gone does nothing.
    auto wire = [self](Engine::Button* b, void (PopupSetting::*handler)()) {
        if (b)
            b->onClick.AddListener([self, handler] {
                if (PopupSetting* p = self.Get()) (p->*handler)();
            });
    };
    wire(_buttonX, &PopupSetting::OnClickX);
    wire(_buttonHarvestWay, &PopupSetting::OnClickHarvestWay);
    wire(_buttonUpgrade, &PopupSetting::OnClickUpgrade);
    wire(_buttonCollection, &PopupSetting::OnClickCollection);
    wire(_buttonTip, &PopupSetting::OnClickTip);
    wire(_buttonBGMOn, &PopupSetting::OnClickBGMOn);
    wire(_buttonBGMOff, &PopupSetting::OnClickBGMOff);
    wire(_buttonSFXOn, &PopupSetting::OnClickSFXOn);
    wire(_buttonSFXOff, &PopupSetting::OnClickSFXOff);
    wire(_buttonAnalyticsOn, &PopupSetting::OnClickAnalyticsOn);
    wire(_buttonAnalyticsOff, &PopupSetting::OnClickAnalyticsOff);
    // Both buttons of this pair share one handler because it flips the state the window reports.
    // The sound and analytics pairs need two, since each of their handlers sets a fixed value.
    wire(_buttonFullScreenOn, &PopupSetting::OnClickFullScreen);
    wire(_buttonFullScreenOff, &PopupSetting::OnClickFullScreen);
    wire(_buttonLowPowerOn, &PopupSetting::OnClickLowPower);
    wire(_buttonLowPowerOff, &PopupSetting::OnClickLowPower);
    wire(_buttonLanguageKorean, &PopupSetting::OnClickLanguage);
    wire(_buttonLanguageEnglish, &PopupSetting::OnClickLanguage);
    wire(_buttonBGMLeft, &PopupSetting::OnClickBGMArrow);
    wire(_buttonBGMRight, &PopupSetting::OnClickBGMArrow);
}

void PopupSetting::Show() {
    AnimatorPopup::Show();
    // IsOn is inverted because the sound setters take a mute flag, while the analytics setter
    // takes an on flag. With music stored as on, bMute is false and the on-button shows. These two
    // calls also apply the stored choice to the players again.
    SetBGMButton(!SoundSettings::IsOn(SoundSettings::BGM));
    SetSFXButton(!SoundSettings::IsOn(SoundSettings::SFX));
    SetAnalyticsButton(FirebaseManager::IsAnalyticsOn());
    SetWindowButtons();
    SetLanguageButton();
}

void PopupSetting::SetWindowButtons() {
    const bool full = Engine::WindowSettings::fullScreen();
    const bool low = Engine::WindowSettings::lowPower();
    if (_buttonFullScreenOn) _buttonFullScreenOn->gameObject()->SetActive(full);
    if (_buttonFullScreenOff) _buttonFullScreenOff->gameObject()->SetActive(!full);
    if (_buttonLowPowerOn) _buttonLowPowerOn->gameObject()->SetActive(low);
    if (_buttonLowPowerOff) _buttonLowPowerOff->gameObject()->SetActive(!low);
}

// Any language other than Korean counts as English here, so exactly one of the two buttons is
// visible.
void PopupSetting::SetLanguageButton() {
    const bool korean =
        LocalizationManager::Instance().GetCurrentLanguage() == Engine::SystemLanguage::Korean;
    if (_buttonLanguageKorean) _buttonLanguageKorean->gameObject()->SetActive(korean);
    if (_buttonLanguageEnglish) _buttonLanguageEnglish->gameObject()->SetActive(!korean);
}

void PopupSetting::SetAnalyticsButton(bool bOn) {
    if (_buttonAnalyticsOn) _buttonAnalyticsOn->gameObject()->SetActive(bOn);
    if (_buttonAnalyticsOff) _buttonAnalyticsOff->gameObject()->SetActive(!bOn);
}

// The player and the two buttons are checked separately: the buttons still change without a sound
// manager, and the player is still muted if a button is absent.
void PopupSetting::SetBGMButton(bool bMute) {
    if (SoundManager* sound = SoundManager::InstanceIfExists()) sound->bgm()->SetMute(bMute);
    if (_buttonBGMOn) _buttonBGMOn->gameObject()->SetActive(!bMute);
    if (_buttonBGMOff) _buttonBGMOff->gameObject()->SetActive(bMute);
}

void PopupSetting::SetSFXButton(bool bMute) {
    if (SoundManager* sound = SoundManager::InstanceIfExists()) sound->sfx()->SetMute(bMute);
    if (_buttonSFXOn) _buttonSFXOn->gameObject()->SetActive(!bMute);
    if (_buttonSFXOff) _buttonSFXOff->gameObject()->SetActive(bMute);
}

// The click plays before the change, so switching effects off is heard and switching
// them back on is silent.
void PopupSetting::OnClickBGMOn() {
    SoundManager::PlayButtonSound();
    // The stored flag means on and the setter's flag means mute, so false here and true below
    // describe the same state.
    SoundSettings::SetOn(SoundSettings::BGM, false);
    SetBGMButton(true);
}

void PopupSetting::OnClickBGMOff() {
    SoundManager::PlayButtonSound();
    SoundSettings::SetOn(SoundSettings::BGM, true);
    SetBGMButton(false);
}

void PopupSetting::OnClickSFXOn() {
    SoundManager::PlayButtonSound();
    SoundSettings::SetOn(SoundSettings::SFX, false);
    SetSFXButton(true);
}

void PopupSetting::OnClickSFXOff() {
    SoundManager::PlayButtonSound();
    SoundSettings::SetOn(SoundSettings::SFX, true);
    SetSFXButton(false);
}

// As with the sound pairs, the visible button shows the state and pressing it switches.
void PopupSetting::OnClickAnalyticsOn() {
    SoundManager::PlayButtonSound();
    FirebaseManager::SetAnalyticsOn(false);
    SetAnalyticsButton(false);
}

void PopupSetting::OnClickAnalyticsOff() {
    SoundManager::PlayButtonSound();
    FirebaseManager::SetAnalyticsOn(true);
    SetAnalyticsButton(true);
}

// The window's choices are read by the window every frame, so it follows at once; F11 in the
// window changes full screen too, so the state is read afresh rather than flipped from the
// buttons.
void PopupSetting::OnClickFullScreen() {
    PlayButton();
    Engine::WindowSettings::SetFullScreen(!Engine::WindowSettings::fullScreen());
    SetWindowButtons();
}

void PopupSetting::OnClickLowPower() {
    PlayButton();
    Engine::WindowSettings::SetLowPower(!Engine::WindowSettings::lowPower());
    SetWindowButtons();
}

// Korean and English are the two languages with texts: the button switches between them.
void PopupSetting::OnClickLanguage() {
    PlayButton();
    LocalizationManager& localization = LocalizationManager::Instance();
    // Read before the change, so the target is the other language: Korean leads to English, and
    // anything else leads to Korean.
    const bool korean = localization.GetCurrentLanguage() == Engine::SystemLanguage::Korean;
    localization.ChangeLanguage(korean ? Engine::SystemLanguage::English : Engine::SystemLanguage::Korean);
    SetLanguageButton();
}

void PopupSetting::OnClickHarvestWay() {
    // The guide is shown without a Hide here, so this handler does not close the settings; the
    // other three guides work the same way.
    SoundManager::PlayButtonSound();
    PopupManager::Instance()->Show<PopupTutoGardening>();
}

void PopupSetting::OnClickUpgrade() {
    SoundManager::PlayButtonSound();
    PopupManager::Instance()->Show<PopupTutoUpgrade>();
}

void PopupSetting::OnClickCollection() {
    SoundManager::PlayButtonSound();
    PopupManager::Instance()->Show<PopupTutoBook>();
}

void PopupSetting::OnClickTip() {
    SoundManager::PlayButtonSound();
    PopupManager::Instance()->Show<PopupTutoTip>();
}

// The arrows on either side of the music switch step it between on and off, as a
// selector would: either one turns the music to the other state.
void PopupSetting::OnClickBGMArrow() {
    // Going through the switch's own handlers keeps the click sound, the stored choice and the
    // visible button in step. Direction does not matter: with music on, left and right both turn
    // it off.
    if (SoundSettings::IsOn(SoundSettings::BGM))
        OnClickBGMOn();
    else
        OnClickBGMOff();
}

void PopupSetting::OnClickX() {
    SoundManager::PlayButtonSound();
    Hide();
}

}  // namespace Velqua
