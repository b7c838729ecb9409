// The language the device is set to, as the platform's language list numbers it. On this
// desktop the device language is the locale of the messages (LC_ALL, then LC_MESSAGES,
// then LANG); a host that simulates a device (the headless driver's --lang) can override it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Velqua::Engine {

// Stored as int in the preferences, so the values never change.
enum class SystemLanguage : int {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

class DeviceLanguage {
public:
    using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

    // The override when one is set, otherwise the language of the process's locale.
    static SystemLanguage Get();
    // What the host's device is set to; nullopt goes back to the locale.
    static void SetOverride(std::optional<SystemLanguage> language);
    static std::optional<SystemLanguage> override() { return _override; }

    // The language of the first of LC_ALL, LC_MESSAGES and LANG that is set and not
    // empty, the order in which the C library picks the messages locale.
    static SystemLanguage FromEnvironment(const EnvironmentLookup& lookup);
    // "ko_KR.UTF-8", "zh_TW", "sr_RS@latin", "pt-BR"… → the language; "C", "POSIX", ""
    // and languages outside the list are Unknown.
    static SystemLanguage FromLocaleName(std::string_view locale);

    // Whether the int is one of the list's codes (0 to 42).
    static bool IsValidCode(int code) {
        return code >= 0 && code <= static_cast<int>(SystemLanguage::Unknown);
    }

private:
    static inline std::optional<SystemLanguage> _override;
};

}  // namespace Velqua::Engine
