// The loader of text assets (tables, strings, JSON). On first launch it copies the
// packaged set into the data folder, bundles and ".manifest" files encrypted; every start
// it checks the stored set against the stored manage file, fetches bundles whose
// ".manifest" cannot be read, builds the name table and repairs a damaged set by copying
// the packaged one again. A fetched bundle counts only when the server answered 200 with
// a body, the bundle opens and its content hash and its ".manifest" hash are the ones the
// catalogue lists; one that is still not valid after the "Download again" press is given
// up and the packaged set serves. Afterwards it serves text assets by name.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/bundle/Hash128.h"
#include "game/content/AssetBundleLoaderBase.h"

namespace Velqua {

class AssetBundleTextAssets : public AssetBundleLoaderBase {
public:
    // Stored preference that remembers which content version was copied.
    static constexpr const char* APP_VERSION_KEY = "appVersion";
    static constexpr const char* APP_VERSION_DEFAULT = "0.0.0";
    static constexpr const char* CONTENT_VERSION = "1";
    static constexpr const char* STAGING_FOLDER = "temp";
    static constexpr const char* INVALID_DOWNLOAD_TEXT = "The File is invalid.\nDownload again";
    static constexpr const char* INVALID_DOWNLOAD_BUTTON = "OK";
    // How many times one bundle is fetched before the download is given up.
    static constexpr int MAX_BUNDLE_ATTEMPTS = 2;

    void Initialize() override;

    // The start-up sequence: copy on first launch, check, name table, then onComplete_.
    Engine::Task SaveAndCheckAssetBundle(std::function<void()> onComplete_);
    Engine::Task CheckVersionAssetBundle() override;
    Engine::Task DownloadAssetBundle() override;
    Engine::Task SetList();
    Engine::Task CopyAllFilesFromStreamAssets();
    // A packaged file read and ready to be written into the local folder.
    struct PendingCopy {
        std::string target;
        Bytes bytes;     // as they are written
        bool encrypted;  // written through the cipher (its failures are told as the cipher's)
    };
    // Reads one packaged file and adds its copy for the local folder to batch_, for
    // WriteCopies to write with the rest of the set. A set flag keeps the bytes as they are;
    // a clear one encrypts them.
    Engine::Task SaveStreamingAssetsToPersistantDataPath(std::string strAssetBundlePath_,
                                                         std::string strBundleName_, bool bEncrypt_,
                                                         std::vector<PendingCopy>& batch_);
    // Writes the copies together (see AtomicFile::WriteAll); a failure is logged and a full
    // disk shows its notice, as a copy written alone would.
    static void WriteCopies(const std::vector<PendingCopy>& copies_);

    bool SetAssetBundleNameDictionary() { return SetAssetBundleNameDictionaryByStream(); }
    bool SetAssetBundleNameDictionaryByStream();
    std::optional<std::string> GetManifestStream(const std::string& strAssetBundleName_) const;
    bool IsValidAssetBundle(const std::string& strAssetBundleName_) const;

    // The packaged text set: packaged data folder + "/TextAssets".
    static std::string PackagedFolder();
    // How many times the packaged set was copied by this loader (checks and benchmarks).
    int copyCount() const { return _nCopyCount; }

private:
    static std::string FileUrl(const std::string& path) { return "file://" + path; }
    std::string StagingPath() const { return JoinPath(_strLocalPath, STAGING_FOLDER); }

    // Why a fetched bundle is not the one the catalogue lists; "" when it is.
    std::string CheckDownloadedBundle(const std::string& strAssetBundleName_,
                                      const Engine::WebRequest& bundle_,
                                      const Engine::WebRequest& manifest_) const;

    int _nCopyCount = 0;
    // Content hash per bundle, from the catalogue the last check read.
    std::map<std::string, Engine::Hash128> _dicCatalogueHash;
};

}  // namespace Velqua
