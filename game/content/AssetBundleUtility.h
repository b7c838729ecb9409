// Paths, addresses and small readers shared by the content loaders and the content
// tooling: folder names per platform and kind, the content-server address of a kind, the
// hash line of a ".manifest" text, and the check for bundles that depend on each other.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/Hash128.h"
#include "game/content/AssetBundleType.h"

namespace Velqua {

namespace Engine {
class BundleCatalogue;
}

class AssetBundleUtility {
public:
    static constexpr const char* PLATFORM_ANDROID = "Android";
    static constexpr const char* PLATFORM_IOS = "iOS";
    static constexpr const char* BUNDLE_EXPORT_ANDROID_JSON_DATA_PATH = "AssetBundles/{0}/TextAssets/Android";
    static constexpr const char* BUNDLE_EXPORT_IOS_JSON_DATA_PATH = "AssetBundles/{0}/TextAssets/iOS";
    static constexpr const char* BUNDLE_EXPORT_ANDROID_DOWNLOAD_RESOURCE_PATH =
        "AssetBundles/{0}/ResourceAssets/Android";
    static constexpr const char* BUNDLE_EXPROT_IOS_DOWNLOAD_RESOURCE_PATH =
        "AssetBundles/{0}/ResourceAssets/iOS";
    static constexpr const char* DOWNLOAD_RESOURCE_BUNDLE_EDITOR_LOCAL_PATH =
        "VelqProject/WorkAssets/ResourceAssets/";

    // Persistent data folder + "/TextAssets" and + "/ResourceAssets", worked out on first use.
    static const std::string& BUNDLE_JSON_DATA_REAL_PATH();
    static const std::string& BUNDLE_DOWNLOAD_RESOURCE_REAL_PATH();
    // Forgets the kept folders (the data folder changed: tests, a new driver run).
    static void ResetPaths();

    static std::string GetJsonBundleLocalPath(const std::string& strVersion_);
    // "{0}AssetBundles/{1}/{2}/{3}/": base, development version, kind folder, platform.
    static std::string GetURL(const std::string& strBaseURL_, const std::string& strDevVersion_,
                              E_AssetBundleType assetBundleType_, const std::string& strOS_);
    static std::string GetURL(const std::string& strBaseURL_, const std::string& strDevVersion_,
                              const std::string& strKindFolder_, const std::string& strOS_);

    // The hash on the first line holding "    Hash: "; the zero hash without one.
    static Engine::Hash128 GetAssetBundleHash(std::string_view strManifestInfo_);

    // Files of a folder (not ".meta" ones), with the project data folder prefix replaced by
    // "Assets"; the second also lists every sub-folder, recursively. Content tooling.
    static std::vector<std::string> GetAssetNameList(const std::string& path_,
                                                     const std::string& projectDataPath_ = "");
    static std::vector<std::string> GetAssetNameListAllFolder(const std::string& path_,
                                                              const std::string& projectDataPath_ = "");

    // Logs every pair of bundles that depend on each other (each pair from both sides).
    // False only without a catalogue. Content tooling.
    static bool TestAssetBundleManifest(const Engine::BundleCatalogue* abm_,
                                        const std::string& platformPath_);

private:
    static inline std::string _jsonPath;
    static inline std::string _resourcePath;
};

}  // namespace Velqua
