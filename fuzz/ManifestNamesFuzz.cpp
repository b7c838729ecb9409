// Fuzzes what the loaders take from a ".manifest" text that can come from a server or a
// damaged disk: the asset list that fills the name table (bundle name from the first
// line) and the hash line.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "game/content/AssetBundleManifestUtility.h"
#include "game/content/AssetBundleTextAssets.h"
#include "game/content/AssetBundleUtility.h"

using namespace Velqua;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        Engine::PlatformLog::SetEcho(false);
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t newline = text.find('\n');
    std::string bundle = newline == std::string::npos ? text : text.substr(0, newline);
    (void)AssetBundleManifestUtility::GetMinimal(text);
    (void)AssetBundleUtility::GetAssetBundleHash(text);
    auto loader = std::make_shared<AssetBundleTextAssets>();
    loader->AddAssetBundleDictionary(text, bundle);
    for (const auto& [asset, owner] : loader->assetBundleNames())
        if (owner != bundle || asset.find('/') != std::string::npos) __builtin_trap();
    return 0;
}
