#include "game/sound/SoundSettings.h"

#include "game/save/PlayerPrefsManager.h"

namespace Velqua {

// The settings are the player's own: stored under the user id like every preference of theirs.
std::string SoundSettings::StoredKey(const std::string& key) { return PlayerPrefsManager::GetKeyByUID(key); }

bool SoundSettings::IsOn(const std::string& key) { return PlayerPrefsManager::GetInt(key, 1) != 0; }

void SoundSettings::SetOn(const std::string& key, bool on) { PlayerPrefsManager::SetInt(key, on ? 1 : 0); }

}  // namespace Velqua
