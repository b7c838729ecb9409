// The device language read from the locale names the C library uses, in its order of
// precedence, and the host's override of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "engine/platform/DeviceLanguage.h"

using Velqua::Engine::DeviceLanguage;
using Velqua::Engine::SystemLanguage;

namespace {

// The language part decides, in upper or lower case and with _ or - after it; an encoding after
// the dot or a modifier after @ changes nothing in these cases. It has to match as a whole, so kor
// is Unknown although ko is Korean.
TEST(DeviceLanguage, LocaleNamesMapToTheLanguageList) {
    // Chinese also needs the rest of the name: CN and SG give simplified, TW and HK traditional. A
    // script outranks the region, so zh-Hans-HK is simplified though zh_HK is traditional, and zh
    // alone stays plain Chinese.
    struct Case {
        const char* locale;
        SystemLanguage language;
    } cases[] = {
        {"ko_KR.UTF-8", SystemLanguage::Korean},
        {"ko", SystemLanguage::Korean},
        {"KO_kr", SystemLanguage::Korean},
        {"en_US.UTF-8", SystemLanguage::English},
        {"en_GB@euro", SystemLanguage::English},
        {"ja_JP.eucJP", SystemLanguage::Japanese},
        {"pt-BR", SystemLanguage::Portuguese},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian},
        {"nn_NO", SystemLanguage::Norwegian},
        {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"hr_HR", SystemLanguage::SerboCroatian},
        {"he_IL", SystemLanguage::Hebrew},
        {"iw_IL", SystemLanguage::Hebrew},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh_TW.Big5", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh-Hant", SystemLanguage::ChineseTraditional},
        {"zh-Hans-HK", SystemLanguage::ChineseSimplified},
        {"zh", SystemLanguage::Chinese},
        {"vi_VN", SystemLanguage::Vietnamese},
        {"C", SystemLanguage::Unknown},
        {"C.UTF-8", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"eo", SystemLanguage::Unknown},  // not in the list
        {"kor", SystemLanguage::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceLanguage::FromLocaleName(c.locale), c.language) << '"' << c.locale << '"';
}

TEST(DeviceLanguage, TheFirstSetOfLcAllLcMessagesAndLangDecides) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        SystemLanguage language;
    } cases[] = {
        {{{"LC_ALL", "ko_KR.UTF-8"}, {"LC_MESSAGES", "en_US"}, {"LANG", "ja_JP"}}, SystemLanguage::Korean},
        {{{"LC_MESSAGES", "ko_KR"}, {"LANG", "en_US"}}, SystemLanguage::Korean},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "ko_KR"}}, SystemLanguage::Korean},  // empty is unset
        {{{"LANG", "fr_FR.UTF-8"}}, SystemLanguage::French},
        {{{"LC_ALL", "C"}, {"LANG", "ko_KR"}}, SystemLanguage::Unknown},  // C wins and names no language
        {{}, SystemLanguage::Unknown},
    };
    for (const Case& c : cases) {
        // Stands in for the real environment, so the cases do not depend on the machine. A
        // variable set to empty text is passed on as such; skipping it is left to FromEnvironment.
        auto lookup = [&](const char* name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(DeviceLanguage::FromEnvironment(lookup), c.language);
    }
}

TEST(DeviceLanguage, TheHostsOverrideWinsUntilCleared) {
    const char* saved = std::getenv("LC_ALL");
    // Copied at once, because setenv below may invalidate the pointer that getenv returned.
    const std::optional<std::string> savedValue = saved ? std::optional<std::string>(saved) : std::nullopt;
    // LC_ALL comes first in the order, so other locale variables of the machine cannot change the
    // result.
    setenv("LC_ALL", "ko_KR.UTF-8", 1);

    EXPECT_EQ(DeviceLanguage::Get(), SystemLanguage::Korean);
    DeviceLanguage::SetOverride(SystemLanguage::English);
    EXPECT_EQ(DeviceLanguage::Get(), SystemLanguage::English);
    // The override is set on the class, so leaving it in place would reach later tests in this
    // process.
    DeviceLanguage::SetOverride(std::nullopt);
    EXPECT_EQ(DeviceLanguage::Get(), SystemLanguage::Korean);

    // Puts back the earlier value, or removes the variable if it was not set, for later tests.
    if (savedValue)
        setenv("LC_ALL", savedValue->c_str(), 1);
    else
        unsetenv("LC_ALL");
}

}  // namespace
