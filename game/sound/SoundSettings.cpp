#include "game/sound/SoundSettings.h"

#include "engine/prefs/Preferences.h"

namespace Velqua {

namespace {
// This build has one player, whose id start-up fixes as "uid".
constexpr const char* USER_ID = "uid";
}  // namespace

std::string SoundSettings::StoredKey(const std::string& key) {
    return std::string(USER_ID) + "_" + key;
}

bool SoundSettings::IsOn(const std::string& key) {
    return Engine::Preferences::GetInt(StoredKey(key), 1) != 0;
}

void SoundSettings::SetOn(const std::string& key, bool on) {
    Engine::Preferences::SetInt(StoredKey(key), on ? 1 : 0);
}

}  // namespace Velqua
