// Which language the game shows. The language is chosen once, at the first start, from
// the device's language and kept in the stored preferences, so a later change of the
// device language does not change the game's. Texts are Korean for Korean, English else.
#pragma once

#include "engine/platform/DeviceLanguage.h"
#include "game/shell/Singleton.h"

namespace Velqua {

class LocalizationManager : public Singleton<LocalizationManager> {
public:
    using SystemLanguage = Engine::SystemLanguage;

    // The stored preference, written without the user prefix.
    static constexpr const char* LOCAL_LANG = "localLang";
    // What the preference reads when no language has been chosen yet.
    static constexpr int NOT_CHOSEN = -999;

    // Takes the stored language, or on the first start the device's and stores it.
    void Initialize();
    // Sic: the name the callers use.
    void SetCurrentLanuage(SystemLanguage language_);
    // The language in use; English (and stored) when nothing has been chosen at all.
    SystemLanguage GetCurrentLanguage();
    // The player's choice in the settings, over the device's: stored as the language, every
    // label shown takes its text again and the window's title follows.
    void ChangeLanguage(SystemLanguage language_);

    // The string id of the game's name, the window's title.
    static constexpr const char* APP_TITLE = "UI_AppTitle";
    // Gives the window the game's name in the current language; false while the string
    // table has not loaded.
    static bool ShowTitle();

private:
    // A stored value that is no language code is dropped, so the caller chooses again.
    static int ReadStored();

    SystemLanguage _systemLanguage = SystemLanguage::Unknown;
};

}  // namespace Velqua
