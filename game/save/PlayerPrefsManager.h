// Stored preferences of the current player: every key is written under the user id
// ("uid_bgm"), so several players could share one device. The language choice and the
// copied content version are device-wide and go straight to the store without a prefix.
#pragma once

#include <string>

namespace Velqua {

class PlayerPrefsManager {
public:
    static constexpr const char* LOCAL_LANG = "localLang";
    static constexpr const char* PURCHASE_ERROR_MARKET = "shop_errMarket";
    static constexpr const char* APP_VERSION = "appVersion";
    static constexpr const char* LIFE = "life_count";
    static constexpr const char* BGM = "bgm";
    static constexpr const char* SFX = "sfx";
    static constexpr const char* ALARM_UPGRADE_IN_BUTTON = "auib";
    static constexpr const char* ALARM_CAT_BOOK_IN_BUTTON = "acbib";

    static void SetUID(const std::string& strUID_) { _strUID = strUID_; }
    static const std::string& uid() { return _strUID; }
    static std::string GetKeyByUID(const std::string& strKey_);

    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue);
    static float GetFloat(const std::string& key);
    static float GetFloat(const std::string& key, float defaultValue);
    static std::string GetString(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);

    // The device-wide keys, stored without the user id.
    static int GetLocalLang(int defaultValue = -999);
    static void SetLocalLang(int value);
    static std::string GetAppVersion(const std::string& defaultValue = "0.0.0");
    static void SetAppVersion(const std::string& value);

    static void Reset() { _strUID.clear(); }

    // Every write through here is checked: a full disk asks the disk-full notice to write
    // the preferences again, another failure tells the player once that progress cannot
    // be kept. The writes are made behind the game (see Preferences): a failure is told at
    // the start of the next frame, or at the next change.
    static constexpr const char* PREFERENCES_RETRY_KEY = "preferences";

private:
    static void CheckWrite();
    static void OnWriteFailed(const std::string& error);
    static inline std::string _strUID;
};

}  // namespace Velqua
