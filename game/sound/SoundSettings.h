// The player's two sound choices, music and effects, kept in the stored preferences as
// "bgm" and "sfx" (1 on, 0 off; on when never stored), under the player's user id.
#pragma once

#include <string>

namespace Velqua {

class SoundSettings {
public:
    static constexpr const char* BGM = "bgm";
    static constexpr const char* SFX = "sfx";

    static bool IsOn(const std::string& key);
    static void SetOn(const std::string& key, bool on);
    // The key as stored: the user id, "_" and the key (uid_bgm), the way every per-player
    // preference is kept.
    static std::string StoredKey(const std::string& key);
};

}  // namespace Velqua
