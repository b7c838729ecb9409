/*
 * Builds the folders, server addresses and file lists that content loading and tooling work with,
 * and reads the hash out of a manifest text. The two data folders are worked out on first use and
 * kept in shared static strings until ResetPaths clears them. The other functions keep no state
 * between calls.
 */
#include "game/content/AssetBundleUtility.h"

#include <algorithm>
#include <filesystem>

#include "engine/bundle/BundleCatalogue.h"
#include "engine/platform/Application.h"
#include "game/shell/Debug.h"
#include "game/shell/Utility.h"

namespace Velqua {

// Empty while no persistent folder is set: the content folders then do not exist, rather
// than landing at the root of the file system.
const std::string& AssetBundleUtility::BUNDLE_JSON_DATA_REAL_PATH() {
    const std::string& base = Engine::Application::persistentDataPath();
    // Once set, the path stays the same even if the data folder changes, until ResetPaths. While
    // the base is empty nothing is kept, so a later call can still succeed: a base of "/data" then
    // gives "/data/TextAssets".
    if (_jsonPath.empty() && !base.empty()) _jsonPath = base + "/TextAssets";
    return _jsonPath;
}

const std::string& AssetBundleUtility::BUNDLE_DOWNLOAD_RESOURCE_REAL_PATH() {
    const std::string& base = Engine::Application::persistentDataPath();
    if (_resourcePath.empty() && !base.empty()) _resourcePath = base + "/ResourceAssets";
    return _resourcePath;
}

// The two path functions return references to these strings, so a reference held across this call
// reads as empty afterwards.
void AssetBundleUtility::ResetPaths() {
    _jsonPath.clear();
    _resourcePath.clear();
}

std::string AssetBundleUtility::GetJsonBundleLocalPath(const std::string& strVersion_) {
    return Utility::UseStringBuilder("VelqProject/WorkAssets/TextAssets/v{0}/", strVersion_);
}

std::string AssetBundleUtility::GetURL(const std::string& strBaseURL_, const std::string& strDevVersion_,
                                       E_AssetBundleType assetBundleType_, const std::string& strOS_) {
    return GetURL(strBaseURL_, strDevVersion_,
                  assetBundleType_ == E_AssetBundleType::TEXT_ASSETS ? "TextAssets" : "ResourceAssets",
                  strOS_);
}

std::string AssetBundleUtility::GetURL(const std::string& strBaseURL_, const std::string& strDevVersion_,
                                       const std::string& strKindFolder_, const std::string& strOS_) {
    // No slash is added after the base, so the base must end in one: "base/", "7", "TextAssets"
    // and "Android" give "base/AssetBundles/7/TextAssets/Android/".
    return Utility::UseStringBuilder("{0}AssetBundles/{1}/{2}/{3}/", strBaseURL_, strDevVersion_,
                                     strKindFolder_, strOS_);
}

Engine::Hash128 AssetBundleUtility::GetAssetBundleHash(std::string_view strManifestInfo_) {
    constexpr std::string_view kHash = "    Hash: ";
    size_t pos = 0;
    while (pos <= strManifestInfo_.size()) {
        size_t end = strManifestInfo_.find('\n', pos);
        std::string_view line =
            strManifestInfo_.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // The first matching line wins. Only the label is cut out and text before it is kept: "
        // Hash: ab12" becomes "ab12", while two more leading spaces would stay in front of it.
        if (size_t at = line.find(kHash); at != std::string_view::npos) {
            std::string rest(line.substr(0, at));
            rest += line.substr(at + kHash.size());
            return Engine::Hash128::Parse(rest);
        }
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    return Engine::Hash128::Parse("");
}

std::vector<std::string> AssetBundleUtility::GetAssetNameList(const std::string& path_,
                                                              const std::string& projectDataPath_) {
    namespace fs = std::filesystem;
    std::vector<std::string> list;
    std::error_code ec;
    // Lists this folder only. The error_code forms make a folder that cannot be opened yield an
    // empty list instead of an exception.
    for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string p = it->path().generic_string();
        if (p.find(".meta") != std::string::npos) continue;
        // With a project data path of "/proj/Assets", the file "/proj/Assets/Text/a.json" is
        // listed as "Assets/Text/a.json".
        if (!projectDataPath_.empty() && p.starts_with(projectDataPath_))
            p = "Assets" + p.substr(projectDataPath_.size());
        list.push_back(std::move(p));
    }
    // Directory iteration has no specified order; sorting keeps the result stable between runs.
    std::sort(list.begin(), list.end());
    return list;
}

std::vector<std::string> AssetBundleUtility::GetAssetNameListAllFolder(const std::string& path_,
                                                                       const std::string& projectDataPath_) {
    namespace fs = std::filesystem;
    std::vector<std::string> list = GetAssetNameList(path_, projectDataPath_);
    std::vector<fs::path> folders;
    std::error_code ec;
    for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) folders.push_back(it->path());
    std::sort(folders.begin(), folders.end());
    // Each folder's own files come before those of its sub-folders, so the joined list is not
    // sorted as a whole: "z.txt" precedes "a/b.txt".
    for (const fs::path& f : folders) {
        auto sub = GetAssetNameListAllFolder(f.string(), projectDataPath_);
        list.insert(list.end(), sub.begin(), sub.end());
    }
    return list;
}

bool AssetBundleUtility::TestAssetBundleManifest(const Engine::BundleCatalogue* abm_, const std::string&) {
    if (!abm_) {
        Debug::LogError("AssetBundleManifest is null");
        return false;
    }
    std::vector<std::string> messages;
    for (const std::string& a : abm_->GetAllAssetBundles()) {
        for (const std::string& b : abm_->GetDirectDependencies(a)) {
            auto back = abm_->GetDirectDependencies(b);
            // A pair counts when each bundle names the other as a direct dependency; longer rings
            // through a third bundle are outside this test.
            if (std::find(back.begin(), back.end(), a) != back.end())
                messages.push_back("에셋번들이 서로 dependency관계입니다 [ " + a + " , " + b + " ]");
        }
    }
    for (const std::string& m : messages) Debug::LogError(m);
    return true;
}

}  // namespace Velqua
