/*
 * Turns the process's locale into one entry of the language list. Unless an override is set, Get
 * passes a getenv lookup to FromEnvironment, which picks one variable and hands its text to
 * FromLocaleName. That function cuts off the language code and looks it up in a table, except for
 * Chinese, where the rest of the name decides between the variants. Whatever finds no match ends
 * as Unknown.
 */
#include "engine/platform/DeviceLanguage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace Velqua::Engine {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 127 can be.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// One table row. Several codes may lead to the same language, as "nb", "nn" and "no" do, but each
// code should appear once because the first match wins.
struct CodeName {
    const char* code;
    SystemLanguage language;
};

// ISO 639 codes (and the old ones some systems still use) of the languages in the list.
constexpr CodeName kCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
    {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
    {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian},    {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},     {"no", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sh", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
};

// Chinese is told apart by its script or, failing that, by where it is written.
SystemLanguage ChineseOf(std::string_view rest) {
    // Gets what follows "zh" and its separator, such as "TW.UTF-8" or "Hant-HK", in lower case so
    // that both spellings compare alike.
    const std::string r = Lower(rest);
    // The script is looked for anywhere and before the region, so "zh-Hans-HK" is Simplified
    // although "hk" alone would mean Traditional.
    if (r.find("hant") != std::string::npos) return SystemLanguage::ChineseTraditional;
    if (r.find("hans") != std::string::npos) return SystemLanguage::ChineseSimplified;
    // The region counts only at the start of the rest: "tw.utf-8" matches "tw".
    for (const char* region : {"tw", "hk", "mo"})
        if (r.rfind(region, 0) == 0) return SystemLanguage::ChineseTraditional;
    for (const char* region : {"cn", "sg"})
        if (r.rfind(region, 0) == 0) return SystemLanguage::ChineseSimplified;
    // A bare "zh", or a region not named above, stays plain Chinese.
    return SystemLanguage::Chinese;
}

}  // namespace

SystemLanguage DeviceLanguage::Get() {
    if (_override) return *_override;
    return FromEnvironment([](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        if (!v) return std::nullopt;
        // Copied at once, since later changes to the environment may invalidate getenv's pointer.
        return std::string(v);
    });
}

void DeviceLanguage::SetOverride(std::optional<SystemLanguage> language) {
    _override = language;
}

SystemLanguage DeviceLanguage::FromEnvironment(const EnvironmentLookup& lookup) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::optional<std::string> value = lookup ? lookup(name) : std::nullopt;
        // The first non-empty variable decides even if its language is unknown: with LC_ALL=C and
        // LANG=ko_KR the answer is Unknown, not Korean. An empty one is passed over like an unset
        // one.
        if (value && !value->empty()) return FromLocaleName(*value);
    }
    return SystemLanguage::Unknown;
}

SystemLanguage DeviceLanguage::FromLocaleName(std::string_view locale) {
    // language[_territory][.codeset][@modifier], or the BCP 47 form with hyphens.
    size_t end = locale.find_first_of("_-.@");
    std::string code = Lower(locale.substr(0, end));
    // Without a separator, end is npos and end + 1 would wrap to 0, making the rest the whole
    // name; hence the separate empty case.
    std::string_view rest = end == std::string_view::npos ? std::string_view{} : locale.substr(end + 1);
    if (code == "zh") return ChineseOf(rest);
    // Codes are compared whole, so "fil" does not pass for "fi". The rest of the name is ignored
    // here: "pt-BR" and "pt_PT.UTF-8" are both Portuguese.
    for (const CodeName& c : kCodes)
        if (code == c.code) return c.language;
    return SystemLanguage::Unknown;
}

}  // namespace Velqua::Engine
