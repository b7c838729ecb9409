#include "game/content/AssetBundleManageInfo.h"

#include "game/shell/GameConfig.h"

namespace Velqua {

// Picks the content server's address: an override, even an empty one, wins over the build setting.
std::string AssetBundleManageInfo::CdnServerUrl() {
    return _cdnOverride ? *_cdnOverride : std::string(GameConfig::CDN_SERVER_URL);
}

}  // namespace Velqua
