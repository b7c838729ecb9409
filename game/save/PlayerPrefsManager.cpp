/*
 * Passes preference reads and changes on to the engine's Preferences store. Calls for the current
 * player first turn their key into a per-player one through GetKeyByUID, so SetUID has to come
 * before them. Every change ends in CheckWrite, which collects a failed write and hands it to
 * OnWriteFailed, where the error text decides which notice the player gets.
 */
#include "game/save/PlayerPrefsManager.h"

#include <filesystem>
#include <optional>

#include "engine/prefs/Preferences.h"
#include "game/save/SaveProblemNotice.h"
#include "game/shell/Debug.h"
#include "game/shell/LocalSpaceLackNotice.h"
#include "game/shell/Utility.h"

namespace Velqua {

using Engine::Preferences;

// Call this after every change to the store. The static initializer runs once, so the failure
// handler is registered at the first change made through this class and not by reads.
void PlayerPrefsManager::CheckWrite() {
    // Writes are made behind; one that fails is told at the start of a frame, or here when
    // it failed before this change.
    static const bool handled = [] {
        Preferences::SetWriteFailedHandler(&PlayerPrefsManager::OnWriteFailed);
        return true;
    }();
    (void)handled;
    if (std::optional<std::string> error = Preferences::TakeWriteFailure()) OnWriteFailed(*error);
}

void PlayerPrefsManager::OnWriteFailed(const std::string& error) {
    if (Utility::IsDiskFull(error)) {
        // The values are kept in memory; the notice's button writes them all again.
        LocalSpaceLackNotice::Instance().Request(PREFERENCES_RETRY_KEY, [] {
            // A retry that fails comes straight back into OnWriteFailed: a disk that is still full
            // requests the notice again, any other fault goes on to the cannot-save notice.
            if (!Preferences::Save()) OnWriteFailed(Preferences::lastError());
        });
        return;
    }
    // The notice is given the folder and not the file, the same kind of value LocalManagerBase
    // passes for its records.
    SaveProblemNotice::ShowCannotSave(std::filesystem::path(Preferences::path()).parent_path().string(),
                                      error);
}

std::string PlayerPrefsManager::GetKeyByUID(const std::string& strKey_) {
    // A missing id is logged but does not stop the call: "bgm" then becomes "_bgm", one key shared
    // by all calls made without an id.
    if (_strUID.empty())
        Debug::LogError("_strUID가 설정되지 않았습니다. SetUID()를 통해 uid를 설정한 후에 사용하세요.");
    return Utility::UseStringBuilder("{0}_{1}", _strUID, strKey_);
}

void PlayerPrefsManager::SetInt(const std::string& key, int value) {
    Preferences::SetInt(GetKeyByUID(key), value);
    CheckWrite();
}
void PlayerPrefsManager::SetFloat(const std::string& key, float value) {
    Preferences::SetFloat(GetKeyByUID(key), value);
    CheckWrite();
}
void PlayerPrefsManager::SetString(const std::string& key, const std::string& value) {
    Preferences::SetString(GetKeyByUID(key), value);
    CheckWrite();
}
int PlayerPrefsManager::GetInt(const std::string& key) {
    return Preferences::GetInt(GetKeyByUID(key));
}
int PlayerPrefsManager::GetInt(const std::string& key, int defaultValue) {
    return Preferences::GetInt(GetKeyByUID(key), defaultValue);
}
float PlayerPrefsManager::GetFloat(const std::string& key) {
    return Preferences::GetFloat(GetKeyByUID(key));
}
float PlayerPrefsManager::GetFloat(const std::string& key, float defaultValue) {
    return Preferences::GetFloat(GetKeyByUID(key), defaultValue);
}
std::string PlayerPrefsManager::GetString(const std::string& key) {
    return Preferences::GetString(GetKeyByUID(key));
}
std::string PlayerPrefsManager::GetString(const std::string& key, const std::string& defaultValue) {
    return Preferences::GetString(GetKeyByUID(key), defaultValue);
}
bool PlayerPrefsManager::HasKey(const std::string& key) {
    return Preferences::HasKey(GetKeyByUID(key));
}
void PlayerPrefsManager::DeleteKey(const std::string& key) {
    Preferences::DeleteKey(GetKeyByUID(key));
    CheckWrite();
}

// The device-wide values skip GetKeyByUID, so they can be read before SetUID and stay the same
// when the player changes.
int PlayerPrefsManager::GetLocalLang(int defaultValue) {
    return Preferences::GetInt(LOCAL_LANG, defaultValue);
}
void PlayerPrefsManager::SetLocalLang(int value) {
    Preferences::SetInt(LOCAL_LANG, value);
    CheckWrite();
}
std::string PlayerPrefsManager::GetAppVersion(const std::string& defaultValue) {
    return Preferences::GetString(APP_VERSION, defaultValue);
}
void PlayerPrefsManager::SetAppVersion(const std::string& value) {
    Preferences::SetString(APP_VERSION, value);
    CheckWrite();
}

}  // namespace Velqua
