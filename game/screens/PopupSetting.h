// The settings: music and sound effects on and off (kept in the player's stored sound
// choices, which the sound players read at start-up), analytics on and off (kept in the
// stored preferences, told to the analytics service at once), the desktop window's full
// screen and low-power mode (kept for the window, which follows at once), the language
// (Korean or English, over the device's; the texts shown change at once), the four how-to books, and two
// music arrows that step the music switch like a selector. Of each on/off pair only the button matching the
// current state is visible: the on-button while the sound plays, the off-button while muted.
#pragma once

#include "engine/ui/Button.h"
#include "game/ui/AnimatorPopup.h"

namespace Velqua {

class PopupSetting : public AnimatorPopup {
public:
    // Scene references, set by the template.
    Engine::Button* _buttonX = nullptr;
    Engine::Button* _buttonHarvestWay = nullptr;
    Engine::Button* _buttonUpgrade = nullptr;
    Engine::Button* _buttonCollection = nullptr;
    Engine::Button* _buttonTip = nullptr;
    Engine::Button* _buttonSFXOn = nullptr;
    Engine::Button* _buttonSFXOff = nullptr;
    Engine::Button* _buttonBGMOn = nullptr;
    Engine::Button* _buttonBGMOff = nullptr;
    Engine::Button* _buttonBGMLeft = nullptr;
    Engine::Button* _buttonBGMRight = nullptr;
    Engine::Button* _buttonAnalyticsOn = nullptr;
    Engine::Button* _buttonAnalyticsOff = nullptr;
    Engine::Button* _buttonFullScreenOn = nullptr;
    Engine::Button* _buttonFullScreenOff = nullptr;
    Engine::Button* _buttonLowPowerOn = nullptr;
    Engine::Button* _buttonLowPowerOff = nullptr;
    // The visible one names the language shown; pressing it switches to the other.
    Engine::Button* _buttonLanguageKorean = nullptr;
    Engine::Button* _buttonLanguageEnglish = nullptr;

    void VelqAwake() override;
    void Show() override;
    void SetBGMButton(bool bMute);
    void SetSFXButton(bool bMute);
    void SetAnalyticsButton(bool bOn);
    void SetWindowButtons();
    void SetLanguageButton();

    void OnClickBGMOn();
    void OnClickBGMOff();
    void OnClickSFXOn();
    void OnClickSFXOff();
    void OnClickAnalyticsOn();
    void OnClickAnalyticsOff();
    void OnClickFullScreen();
    void OnClickLowPower();
    void OnClickLanguage();
    void OnClickHarvestWay();
    void OnClickUpgrade();
    void OnClickCollection();
    void OnClickTip();
    void OnClickBGMArrow();
    void OnClickX();
};

}  // namespace Velqua
