// The shell's start-up sequence: the physics step, the scene list, the language and the
// fonts, then the content bundles and then every table, each stage waiting for the one
// before it; the kept action runs once the tables are loaded.
#pragma once

#include <functional>

namespace Velqua {

class VelqSDKInitializer {
public:
    void Initialize(std::function<void()> onComplete);
    void SetCDNServer();
    void OnAssetBundleInitialize();
    void OnLoadTable();

    // Text assets (tables, strings, JSON) are read from the text bundle loader from now on.
    static void ServeTextAssetsFromBundles();

private:
    std::function<void()> _onComplete;
};

}  // namespace Velqua
