// Constants shared by several rooms: versions, the design resolution, camera names, the
// coin tree's size, equipment and medal limits, the two seeds, and the server settings
// of the build.
#pragma once

namespace Velqua {

struct GameConfig {
    static constexpr const char* DEV_VERSION = "1";
    static constexpr int BUNDLE_VERSION_CODE = 5;
    static constexpr const char* BUNDLE_VERSION = "1.0.3";
    static constexpr float DESIRED_WIDTH = 1080.0f;
    static constexpr float DESIRED_HEIGHT = 1920.0f;
    static constexpr float HALF_DESIRED_WIDTH = 540.0f;
    static constexpr float HALF_DESIRED_HEIGHT = 960.0f;
    static inline float fixedDeltaTime = 0.2f;
    // Base addresses come from the build settings; no usable default.
    static constexpr const char* GAME_SERVER_URL = VELQUA_GAME_SERVER_URL;
    static constexpr const char* CDN_SERVER_URL = VELQUA_CDN_SERVER_URL;
    static constexpr const char* TEXTASSETS_PATH = "Assets/VelqProject/WorkAssets/TextAssets";
    static constexpr const char* CAMERA_UI = "UI";
    static constexpr const char* CAMERA_HIGHLIGHT = "Highlight";
    static constexpr int DEFAULT_LANGUAGE = 10;  // English in the platform's language codes
    static constexpr int CAT_FLOWER_MAX_COUNT = 30;
    static constexpr int EQUIPMENT_MAX_LEVEL = 4;
    static constexpr int MEDAL_BRONZE = 10;
    static constexpr int MEDAL_SILVER = 20;
    static constexpr int MEDAL_GOLD = 30;
    static constexpr const char* SEED_01 = "SEED-01";
    static constexpr const char* SEED_02 = "SEED-02";
};

}  // namespace Velqua
