/*
 * Settles the language in use and keeps the field in memory and the stored preference in step.
 * Initialize and GetCurrentLanguage read the preference through ReadStored, and SetCurrentLanuage
 * writes both places. ChangeLanguage builds on these two, then has the fonts set again and the
 * window title rewritten.
 */
#include "game/tables/LocalizationManager.h"

#include <string>

#include "engine/platform/WindowSettings.h"
#include "engine/prefs/Preferences.h"
#include "game/save/PlayerPrefsManager.h"
#include "game/shell/Debug.h"
#include "game/shell/GameConfig.h"
#include "game/tables/FontManager.h"
#include "game/tables/TableManager.h"

namespace Velqua {

// "localLang" is one of the two preferences stored without the user-id prefix, so it is
// read and written on the engine's store directly rather than through the prefixed one.

int LocalizationManager::ReadStored() {
    // NOT_CHOSEN is also the default of the read, so callers treat an absent preference and a
    // rejected one alike.
    const int stored = Engine::Preferences::GetInt(LOCAL_LANG, NOT_CHOSEN);
    if (stored == NOT_CHOSEN || Engine::DeviceLanguage::IsValidCode(stored)) return stored;
    Debug::LogError("LocalizationManager: stored " + std::string(LOCAL_LANG) + " " + std::to_string(stored) +
                    " is not a language code; choosing the language again");
    return NOT_CHOSEN;
}

void LocalizationManager::Initialize() {
    const int stored = ReadStored();
    if (stored == NOT_CHOSEN)
        SetCurrentLanuage(Engine::DeviceLanguage::Get());
    else
        _systemLanguage = static_cast<SystemLanguage>(stored);
}

void LocalizationManager::SetCurrentLanuage(SystemLanguage language_) {
    _systemLanguage = language_;
    PlayerPrefsManager::SetLocalLang(static_cast<int>(language_));
}

LocalizationManager::SystemLanguage LocalizationManager::GetCurrentLanguage() {
    // Unknown means the field has not been settled yet. The preference is then read on each call,
    // as its value is returned without being kept in the field.
    if (_systemLanguage != SystemLanguage::Unknown) return _systemLanguage;
    const int stored = ReadStored();
    if (stored != NOT_CHOSEN) return static_cast<SystemLanguage>(stored);
    const auto fallback = static_cast<SystemLanguage>(GameConfig::DEFAULT_LANGUAGE);
    SetCurrentLanuage(fallback);
    return fallback;
}

void LocalizationManager::ChangeLanguage(SystemLanguage language_) {
    // Compared before the new language is set. Picking the language already in use stores nothing
    // and refreshes nothing.
    if (language_ == GetCurrentLanguage()) return;
    SetCurrentLanuage(language_);
    // The new language is already set here, so whatever SetFont refreshes reads the new texts.
    if (FontManager* fonts = FontManager::InstanceIfExists()) {
        if (fonts->currentFont)
            fonts->SetFont(*fonts->currentFont);
        else
            fonts->SetFont();
    }
    ShowTitle();
}

bool LocalizationManager::ShowTitle() {
    TableManager* tables = TableManager::InstanceIfExists();
    if (!tables || !tables->Getstringtable()) return false;
    // The table object exists from the start of a load, before its rows do, so a null row still
    // has to be handled.
    const Table_stringtableRow* row = tables->GetstringtableRow(APP_TITLE);
    if (!row) return false;
    Engine::WindowSettings::SetTitle(row->GetLocalString());
    return true;
}

}  // namespace Velqua
