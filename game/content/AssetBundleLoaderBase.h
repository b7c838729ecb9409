// The machinery shared by the text and resource loaders: the registry of bundles named in
// the manage file, the table from asset name to bundle name, the download queue, lookups
// of assets by name (loading bundles and their dependencies on demand), the stored manage
// file and the file cipher of stored content. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/bundle/BundleArchive.h"
#include "engine/bundle/BundleCatalogue.h"
#include "engine/crypto/FileCipher.h"
#include "engine/net/WebRequest.h"
#include "engine/tasks/Task.h"
#include "engine/util/OrderedMap.h"
#include "game/content/AssetBundleData.h"
#include "game/content/AssetBundleType.h"
#include "game/shell/Debug.h"

namespace Velqua {

class AssetBundleLoaderBase : public std::enable_shared_from_this<AssetBundleLoaderBase> {
public:
    using E_AssetBundleType = Velqua::E_AssetBundleType;
    using Bytes = std::vector<uint8_t>;
    template <class T>
    using DelegateAssetLoadComplete = std::function<void(std::shared_ptr<T>)>;
    using DelegateAssetBundleLoadFail = std::function<void()>;

    // The catalogue asset inside a manage file.
    static constexpr const char* CATALOGUE_ASSET = "assetbundlemanifest";
    static constexpr const char* MANIFEST_SUFFIX = ".manifest";

    virtual ~AssetBundleLoaderBase() = default;

    virtual void Initialize();
    // Both end once the bundle cache is ready; the loaders add their own steps.
    virtual Engine::Task CheckVersionAssetBundle();
    virtual void RetryCheckVersion() {}
    virtual Engine::Task DownloadAssetBundle();
    virtual void RetryDownLoadAssetBundle() {}

    // The asset of that name (a file name without extension), or nothing (logged).
    template <class T>
    std::shared_ptr<T> GetAssetFromAssetBundle(const std::string& strAssetName_, bool bAutoLoad_,
                                               bool bLoadWithDependencies_) {
        const std::string* bundle = _dicAssetBundleName.Find(strAssetName_);
        if (!bundle || bundle->empty()) {
            Debug::LogError("Cannot find AssetBundleName in _dicAssetBundleName [ AssetName = " +
                            strAssetName_);
            return nullptr;
        }
        return GetAssetFromAssetBundle<T>(std::string(*bundle), strAssetName_, bAutoLoad_,
                                          bLoadWithDependencies_);
    }

    template <class T>
    std::shared_ptr<T> GetAssetFromAssetBundle(const std::string& strAssetBundleName_,
                                               const std::string& strAssetName_, bool bAutoLoad_,
                                               bool bLoadWithDependencies_) {
        std::shared_ptr<AssetBundleData> data = GetAssetBundleData(strAssetBundleName_);
        if (!data) {
            Debug::LogError("AssetBundleData is null [ assetBundleName = " + strAssetBundleName_);
            return nullptr;
        }
        std::shared_ptr<T> asset = data->GetAsset<T>(strAssetName_, bAutoLoad_, bLoadWithDependencies_);
        if (!asset) LogInvalidAsset(strAssetBundleName_, strAssetName_);
        return asset;
    }

    // Calls back with the asset once its bundle (and dependencies) are loaded. An empty name
    // is logged and nothing is called; a name no bundle claims calls only the fail callback.
    template <class T>
    void GetAssetFromAssetBundleAsync(const std::string& strAssetName_, bool bLoadWithDependencies_,
                                      DelegateAssetLoadComplete<T> delegateAssetLoadComplete_,
                                      DelegateAssetBundleLoadFail delegateAssetBundleLoadFail_) {
        if (strAssetName_.empty()) {
            Debug::LogError("Dictionary에서 key는 null이 될 수 없습니다.");
            return;
        }
        if (const std::string* bundle = _dicAssetBundleName.Find(strAssetName_)) {
            GetAssetFromAssetBundleAsync<T>(std::string(*bundle), strAssetName_, bLoadWithDependencies_,
                                            std::move(delegateAssetLoadComplete_));
            return;
        }
        if (delegateAssetBundleLoadFail_) delegateAssetBundleLoadFail_();
    }

    template <class T>
    void GetAssetFromAssetBundleAsync(const std::string& strAssetBundleName_,
                                      const std::string& strAssetName_, bool bLoadWithDependencies_,
                                      DelegateAssetLoadComplete<T> delegateAssetLoadComplete_) {
        std::shared_ptr<AssetBundleData> data = GetAssetBundleData(strAssetBundleName_);
        if (!data) {
            Debug::LogError("AssetBundleData is null [ assetBundleName = " + strAssetBundleName_);
            if (delegateAssetLoadComplete_) delegateAssetLoadComplete_(nullptr);
            return;
        }
        data->GetAssetAsync<T>(strAssetName_, bLoadWithDependencies_,
                               [strAssetBundleName_, strAssetName_,
                                cb = std::move(delegateAssetLoadComplete_)](std::shared_ptr<T> asset) {
                                   if (!asset) LogInvalidAsset(strAssetBundleName_, strAssetName_);
                                   if (cb) cb(std::move(asset));
                               });
    }

    std::shared_ptr<AssetBundleData> GetAssetBundleData(const std::string& name) const;
    bool IsDownloadedAsset(const std::string& strAssetName_) const;
    bool IsDownloadedAssetBundle(const std::string& strAssetBundleName_) const;
    bool UnloadAsset(const std::string& strAssetName_);
    void UnloadAllAssetBundle(bool bUnloadWithAuto);

    // Adds the assets listed in one bundle's ".manifest" text to the name table.
    void AddAssetBundleDictionary(const std::string& strStreamInfo_, const std::string& strAssetBundleName_);

    // Stores a downloaded manage file and opens it (the stored copy when the download does
    // not open); none when neither opens.
    std::unique_ptr<Engine::BundleArchive> CreateManageFile(const Engine::WebRequest& webRequest_);
    // The stored manage file, opened; none when missing (an unreadable one is deleted).
    std::unique_ptr<Engine::BundleArchive> GetAssetBundle();

    const std::string& GetLocalPath() const { return _strLocalPath; }
    const std::string& GetBundleURL() const { return _strBundleURL; }
    const std::string& GetPlatform() const { return _strPlatform; }
    E_AssetBundleType GetAssetBundleType() const { return _eAssetBundleType; }

    // The file cipher of stored content. EncryptFile shows the disk-full notice when the
    // disk is full; DecryptFile logs a failure and yields nothing.
    static bool EncryptFile(const Bytes& arrInputFile_, const std::string& strOutputFile_);
    static std::optional<Bytes> DecryptFile(const std::string& strInputFile_);

    // The disk-full notice whose button quits, when the message says the disk is full.
    static void ShowDiskFullAndQuit(const std::string& strMessage_);

    // Whether the platform's bundle cache can be used. Our bundles are read straight from
    // their files, so there is nothing to warm up.
    static bool IsBundleCacheReady() { return true; }

    // Read-only views for checks and tools.
    const Engine::OrderedMap<std::string, std::shared_ptr<AssetBundleData>>& assetBundleData() const {
        return _dicAssetBundleData;
    }
    const Engine::OrderedMap<std::string, std::string>& assetBundleNames() const {
        return _dicAssetBundleName;
    }
    const std::vector<std::shared_ptr<AssetBundleData>>& downloadList() const {
        return _listAssetBundleDatForDownload;
    }
    // The pass phrase of the file cipher (the build setting).
    static std::string_view decriptKey() { return Engine::FileCipher::DefaultPassPhrase(); }

protected:
    // Registers a bundle named by a manage file; a name that is not a plain file name is
    // refused (logged), since bundle names become file names in the content folder.
    std::shared_ptr<AssetBundleData> RegisterAssetBundle(const std::string& name, bool bDownloaded,
                                                         const std::vector<std::string>& dependencies);
    // A request for a file of the content server; a done, failed one when no server is set.
    std::shared_ptr<Engine::WebRequest> RequestFromServer(const std::string& url) const;
    // Whether a finished request from the content server brought the file: only a 200 with
    // a body does. A 204, a redirect (whose body is the page of whoever redirects, a captive
    // portal's for one) or another 2xx is logged and counts as a failed request.
    static bool IsDownload(const Engine::WebRequest& request);
    static std::string JoinPath(const std::string& folder, const std::string& name) {
        return folder + "/" + name;
    }
    static void LogInvalidAsset(const std::string& bundle, const std::string& asset) {
        Debug::LogError("리소스 에셋번들 파일이 유효하지 않습니다! = strAssetBundleName_" + bundle +
                        ", strAssetName_ : " + asset);
    }

    bool _bInit = false;
    std::string _strBundleURL;
    std::string _strPlatform;
    std::string _strLocalPath;
    std::string _strEditorLocalPath;
    E_AssetBundleType _eAssetBundleType = E_AssetBundleType::TEXT_ASSETS;
    Engine::OrderedMap<std::string, std::shared_ptr<AssetBundleData>> _dicAssetBundleData;
    std::vector<std::shared_ptr<AssetBundleData>> _listAssetBundleDatForDownload;
    Engine::OrderedMap<std::string, std::string> _dicAssetBundleName;
};

}  // namespace Velqua
