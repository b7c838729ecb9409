/*
 * Keeps a local folder of resource bundles in step with the server's catalogue. A check reads the
 * catalogue, compares its hashes with the stored manifests, fills the download queue and reports
 * the queue's size. A download then walks that queue, one bundle and its manifest at a time, and
 * compares both with the hash the check remembered. A check therefore has to run before a
 * download, and the two share the queue, the hash table and the callback lists. Failures in either
 * end in one place, which drops the waiting callbacks and reports the reason.
 */
#include "game/content/AssetBundleResourceAssets.h"

#include <algorithm>
#include <filesystem>

#include "engine/bundle/BundleNaming.h"
#include "engine/util/AtomicFile.h"
#include "game/content/AssetBundleManageInfo.h"
#include "game/content/AssetBundleUtility.h"
#include "game/shell/GameConfig.h"
#include "game/shell/Utility.h"
#include "game/shell/VelqSDK.h"

namespace Velqua {

namespace fs = std::filesystem;

void AssetBundleResourceAssets::Initialize() {
    if (_bInit) return;
    _eAssetBundleType = E_AssetBundleType::RESOURCE_ASSETS;
    AssetBundleLoaderBase::Initialize();
    _strBundleURL = AssetBundleUtility::GetURL(AssetBundleManageInfo::CdnServerUrl(), GameConfig::DEV_VERSION,
                                               E_AssetBundleType::RESOURCE_ASSETS, _strPlatform);
    _strLocalPath = AssetBundleUtility::BUNDLE_DOWNLOAD_RESOURCE_REAL_PATH();
    _strEditorLocalPath = AssetBundleUtility::DOWNLOAD_RESOURCE_BUNDLE_EDITOR_LOCAL_PATH;
    _listDownload.clear();
    // Without a folder the loader stays set up but cannot store anything. A version check finds
    // the same empty path and fails with MANAGE_NOT_EXIST before it sends its request for the
    // manage file.
    if (_strLocalPath.empty()) {
        Debug::LogError(
            "AssetBundleResourceAssets: no persistent data folder is set; resource bundles are not "
            "available");
        return;
    }
    std::error_code ec;
    if (!fs::exists(_strLocalPath, ec)) fs::create_directories(_strLocalPath, ec);
    if (ec)
        Debug::LogError("AssetBundleResourceAssets: cannot create " + _strLocalPath + ": " + ec.message());
}

void AssetBundleResourceAssets::CheckFileSize(const std::vector<std::string>& listAssetBundleName_,
                                              DelegateCheckComplete complete_, DelegateDownloadFail fail_) {
    _listDownload.clear();
    // The version check compares these names exactly with the catalogue's, and clears the list
    // once it has gone through the catalogue.
    for (const std::string& name : listAssetBundleName_) _listDownload.push_back(Engine::ToLowerAscii(name));
    CheckPatch(std::move(complete_), std::move(fail_));
}

void AssetBundleResourceAssets::CheckPatch(DelegateCheckComplete complete_, DelegateDownloadFail fail_) {
    if (complete_) delegateCheckComplete.Add(std::move(complete_));
    // The check's fail callback belongs to the check: once it has reported, a failure of
    // the download reaches only the download's callback, so no failure is told twice.
    if (_checkFailId) delegateDownloadFail.Remove(_checkFailId);
    _checkFailId = fail_ ? delegateDownloadFail.Add(std::move(fail_)) : 0;
    VelqSDK::Instance()->StartRoutine(CheckPatchRoutine(weak_from_this().lock()));
}

// Runs one check from start to report. A failed check has already told its fail callback by the
// time control returns here, so the routine just ends without reporting a size.
Engine::Task AssetBundleResourceAssets::CheckPatchRoutine(std::shared_ptr<AssetBundleLoaderBase>) {
    if (!AssetBundleManageInfo::RESOURCE_ASSETBUNDLE_USE) {
        // With the switch off no request is made. One frame passes before the callbacks run, so
        // they are not called from inside the call that started the check.
        co_await Engine::NextFrame{};
        EndCheck();
        OnDownloadComplete();
        co_return;
    }
    _bCheckFailed = false;
    co_await CheckVersionAssetBundle();
    if (_bCheckFailed) co_return;
    // The sizes to report come from the server's headers; the catalogue does not carry them.
    for (const auto& data : _listAssetBundleDatForDownload) {
        // Asks for the headers alone, so learning a size does not fetch the bundle. Without a
        // server address a ready-made failed request takes the same path. A failure here does not
        // fail the check: the bundle keeps the size it had.
        Engine::WebRequestOptions options;
        options.headOnly = true;
        auto head =
            AssetBundleManageInfo::CdnServerUrl().empty()
                ? Engine::WebRequest::Failed(_strBundleURL + data->assetBundleName, "no content server")
                : Engine::WebRequest::Get(_strBundleURL + data->assetBundleName, options);
        co_await head->Wait();
        if (!head->isNetworkError() && !head->isHttpError()) data->downloadBytes = head->expectedBytes();
    }
    uint64_t size = QueuedDownloadBytes();
    // The check has to be closed before the callbacks run. One of them may start another check,
    // and closing afterwards would remove the fail callback that the new check has just added.
    EndCheck();
    delegateCheckComplete.InvokeOnce(size);
}

void AssetBundleResourceAssets::EndCheck() {
    if (_checkFailId) delegateDownloadFail.Remove(_checkFailId);
    _checkFailId = 0;
}

// A bundle whose size is still 0 adds nothing: sizes of 300, 200 and 0 give 500, though three
// bundles are queued.
uint64_t AssetBundleResourceAssets::QueuedDownloadBytes() const {
    uint64_t total = 0;
    for (const auto& data : _listAssetBundleDatForDownload) total += data->downloadBytes;
    return total;
}

void AssetBundleResourceAssets::Download(DelegateDownloadProgress progress_,
                                         DelegateDownloadComplete complete_, DelegateDownloadFail fail_) {
    if (progress_) delegateDownloadProgress.Add(std::move(progress_));
    if (complete_) delegateDownloadComplete.Add(std::move(complete_));
    if (fail_) delegateDownloadFail.Add(std::move(fail_));
    VelqSDK::Instance()->StartRoutine(PatchRoutine(weak_from_this().lock()));
}

Engine::Task AssetBundleResourceAssets::PatchRoutine(std::shared_ptr<AssetBundleLoaderBase>) {
    // With an empty queue the routine ends without calling back, neither as complete nor as
    // failed.
    if (_listAssetBundleDatForDownload.empty()) co_return;
    co_await DownloadAssetBundle();
}

// Queues a bundle by hand, next to those the check queues. A bundle that is already downloaded or
// queued counts as success and is not added twice. An unknown name goes through the common failure
// path, so it also clears the waiting progress and completion callbacks.
bool AssetBundleResourceAssets::AddDownloadList(const std::string& strAssetBundleName_) {
    auto data = GetAssetBundleData(strAssetBundleName_);
    if (!data) {
        OnDownloadFail(E_FailReason::RESOURCE_NOT_IN_LIST);
        return false;
    }
    if (!data->isDownloaded &&
        std::find(_listAssetBundleDatForDownload.begin(), _listAssetBundleDatForDownload.end(), data) ==
            _listAssetBundleDatForDownload.end())
        _listAssetBundleDatForDownload.push_back(data);
    return true;
}

// Rebuilds the queue and the hash table from the catalogue. It reports failures itself and sets
// the flag that stops the calling routine, and it leaves success for that routine to report.
Engine::Task AssetBundleResourceAssets::CheckVersionAssetBundle() {
    co_await AssetBundleLoaderBase::CheckVersionAssetBundle();
    _listAssetBundleDatForDownload.clear();
    if (_strLocalPath.empty()) {
        _bCheckFailed = true;
        OnDownloadFail(E_FailReason::MANAGE_NOT_EXIST);
        co_return;
    }

    auto request = RequestFromServer(_strBundleURL + _strPlatform);
    co_await request->Wait();
    // The reason is reported only if no readable catalogue is left in the end. When the request
    // fails but GetAssetBundle gives a manage file with a readable catalogue, the check goes on
    // and MANAGE_NETWORK is never told. If that catalogue is unreadable, MANAGE_NETWORK stays the
    // reason instead of becoming MANAGE_INVALID.
    E_FailReason reason = E_FailReason::NONE;
    std::unique_ptr<Engine::BundleArchive> manageFile;
    if (!IsDownload(*request)) {
        manageFile = GetAssetBundle();
        reason = manageFile ? E_FailReason::MANAGE_NETWORK : E_FailReason::MANAGE_NOT_EXIST;
    } else {
        manageFile = CreateManageFile(*request);
        reason = manageFile ? E_FailReason::NONE : E_FailReason::MANAGE_INVALID;
    }
    request.reset();

    std::optional<Engine::BundleCatalogue> catalogue;
    if (manageFile) {
        std::string error;
        catalogue = Engine::BundleCatalogue::FromManageFile(*manageFile, &error);
        if (!catalogue) {
            Debug::LogError("AssetBundleResourceAssets: the manage file has no readable catalogue: " + error);
            manageFile.reset();
            if (reason == E_FailReason::NONE) reason = E_FailReason::MANAGE_INVALID;
        }
    }
    if (!manageFile) {
        _listAssetBundleDatForDownload.clear();
        _bCheckFailed = true;
        OnDownloadFail(reason);
        co_return;
    }

    _dicCatalogueHash.clear();
    for (const Engine::BundleCatalogue::Bundle& bundle : catalogue->Bundles()) {
        const std::string& name = bundle.name;
        _dicCatalogueHash[name] = bundle.hash;
        bool bDownloaded = false;
        bool bNeedsDownload = false;
        std::error_code ec;
        // A stored manifest stands for a stored bundle, which is fetched again only when its hash
        // differs from the catalogue's. A bundle without one is fetched only if it was asked for.
        // So a stored bundle with an old hash is queued unasked, while a new one nobody named is
        // registered but not queued. The name becomes part of a path, so it has to be a plain one
        // first.
        if (Engine::IsPlainName(name) && fs::exists(JoinPath(_strLocalPath, name + MANIFEST_SUFFIX), ec)) {
            if (auto manifest = GetManifestStream(name)) {
                bDownloaded = true;
                bNeedsDownload = AssetBundleUtility::GetAssetBundleHash(*manifest) != bundle.hash;
            }
        } else {
            bNeedsDownload =
                std::find(_listDownload.begin(), _listDownload.end(), name) != _listDownload.end();
        }
        if (auto existing = GetAssetBundleData(name)) {
            // A bundle that is loaded at the moment is left out of the queue even when its hash is
            // outdated.
            if (bNeedsDownload && !existing->isLoaded()) _listAssetBundleDatForDownload.push_back(existing);
        } else if (auto data = RegisterAssetBundle(name, bDownloaded, bundle.dependencies)) {
            if (bNeedsDownload) _listAssetBundleDatForDownload.push_back(data);
        }
    }
    manageFile->Unload();
    // The requests count for one completed check. The failure exits above leave them in place.
    _listDownload.clear();
}

bool AssetBundleResourceAssets::WriteBundleFile(const std::string& name, const Bytes& bytes,
                                                std::string& error) {
    return Engine::AtomicFile::Write(JoinPath(_strLocalPath, name), bytes, &error);
}

// Takes each queued bundle through fixed stages: fetch and write the bundle, fetch, compare and
// store its manifest, then open the written file and compare its content hash. Each stage runs
// only while no failure is set, and the first failure deletes that bundle's files and ends the
// pass. Bundles finished earlier in the pass keep their files.
Engine::Task AssetBundleResourceAssets::DownloadAssetBundle() {
    co_await AssetBundleLoaderBase::DownloadAssetBundle();
    const int nCount = static_cast<int>(_listAssetBundleDatForDownload.size());
    const uint64_t nAllBytes = QueuedDownloadBytes();
    const uint64_t totalLimit = AssetBundleManageInfo::maxDownloadTotalBytes();
    uint64_t written = 0;
    // A copy: a failure below may clear the queue through the callbacks.
    auto queue = _listAssetBundleDatForDownload;
    for (int i = 0; i < nCount; ++i) {
        std::shared_ptr<AssetBundleData> data = queue[static_cast<size_t>(i)];
        const std::string name = data->assetBundleName;
        E_FailReason failure = E_FailReason::NONE;
        bool bDiskFull = false;

        auto request = RequestFromServer(_strBundleURL + name);
        while (!request->isDone()) {
            // The size the check learned comes first; 0 means unknown, and then this request's own
            // expected size is used. The counter passed on starts at 1.
            uint64_t size = data->downloadBytes ? data->downloadBytes : request->expectedBytes();
            delegateDownloadProgress(request->downloadedBytes(), size, nAllBytes, i + 1, nCount);
            co_await Engine::NextFrame{};
        }
        if (!IsDownload(*request)) {
            failure = E_FailReason::RESOURCE_NETWORK;
        } else if (written + request->data().size() > totalLimit) {
            Debug::LogError("AssetBundleResourceAssets: the download is larger than the limit of " +
                            std::to_string(totalLimit) + " bytes");
            failure = E_FailReason::RESOURCE_NETWORK;
        } else {
            written += request->data().size();
            delegateDownloadProgress(request->data().size(), request->data().size(), nAllBytes, i + 1,
                                     nCount);
            std::string error;
            if (!WriteBundleFile(name, request->data(), error)) {
                Debug::LogError("AssetBundleResourceAssets: cannot write the bundle " + name + ": " + error);
                // A failed write gets this reason whatever its cause, but the notice about lacking
                // space is shown only when the error text is recognised as a full disk.
                failure = E_FailReason::DISK_FULL;
                bDiskFull = Utility::IsDiskFull(error);
            }
        }
        request.reset();

        if (failure == E_FailReason::NONE) {
            // The manifest is stored after the bundle because the version check takes its presence
            // as the sign of a stored bundle. In the other order, a stop in between would leave a
            // manifest that vouches for a missing file.
            auto manifestRequest = RequestFromServer(_strBundleURL + name + MANIFEST_SUFFIX);
            co_await manifestRequest->Wait();
            if (!IsDownload(*manifestRequest)) {
                failure = E_FailReason::MANIFEST_NETWORK;
            } else if (std::string manifest(manifestRequest->data().begin(), manifestRequest->data().end());
                       AssetBundleUtility::GetAssetBundleHash(manifest) != CatalogueHash(name)) {
                Debug::LogError("AssetBundleResourceAssets: the .manifest of " + name +
                                " names another hash than the catalogue's");
                failure = E_FailReason::RESOURCE_INVALID;
            } else {
                const Bytes& bytes = manifestRequest->data();
                AddAssetBundleDictionary(manifest, name);
                if (!EncryptFile(bytes, JoinPath(_strLocalPath, name + MANIFEST_SUFFIX)))
                    failure = E_FailReason::MANIFEST_INVALID;
            }
        }

        if (failure == E_FailReason::NONE) {
            std::error_code ec;
            std::string path = JoinPath(_strLocalPath, name);
            if (!fs::is_regular_file(path, ec) || ec) {
                failure = E_FailReason::RESOURCE_INVALID;
            } else if (auto opened = Engine::BundleArchive::OpenFile(path)) {
                // The hash is taken from the file as it was written to disk, not from the received
                // bytes, so a damaged write is found too. An archive that yields no hash fails
                // like one with the wrong hash.
                std::optional<Engine::Hash128> hash = opened->ContentHash();
                if (hash && *hash == CatalogueHash(name)) {
                    // The bundle counts as downloaded from here on, and the opened archive passes
                    // to its data entry, so it need not be opened again.
                    data->isDownloaded = true;
                    data->assetbundle = std::move(opened);
                } else {
                    // Not the bundle the catalogue lists (tampered or mixed up on the way).
                    Debug::LogError("AssetBundleResourceAssets: the downloaded bundle " + name +
                                    " is not the one the catalogue lists");
                    opened->Unload();
                    failure = E_FailReason::RESOURCE_INVALID;
                }
            } else {
                failure = E_FailReason::RESOURCE_FILE_NULL;
            }
        }

        if (failure != E_FailReason::NONE) {
            DeleteAssetFiles(name);
            if (bDiskFull) {
                // The notice decides: its button starts the download again.
                std::weak_ptr<AssetBundleLoaderBase> weak = weak_from_this();
                VelqSDK::Instance()->ShowLocalSpaceLackPopup([weak] {
                    if (auto self = std::static_pointer_cast<AssetBundleResourceAssets>(weak.lock()))
                        VelqSDK::Instance()->StartRoutine(self->PatchRoutine(self));
                });
                co_return;
            }
            OnDownloadFail(failure);
            co_return;
        }
    }
    // The names are completed before success is reported, so a callback can already look up the
    // assets. The queue is emptied first as well, or bundles that a callback adds would be lost.
    if (SetAssetBundleNameDictionary()) {
        _listAssetBundleDatForDownload.clear();
        OnDownloadComplete();
    } else {
        OnDownloadFail(E_FailReason::RESOURCE_MANIFEST_DECRYPT);
    }
}

// Adds the assets of downloaded bundles that have no name entry yet, such as those found stored by
// the check. The first unreadable manifest ends it with false, and by then the files of that
// bundle have been deleted.
bool AssetBundleResourceAssets::SetAssetBundleNameDictionary() {
    for (const auto& [name, data] : _dicAssetBundleData) {
        if (!data->isDownloaded) continue;
        bool bKnown = false;
        for (const auto& [asset, bundle] : _dicAssetBundleName)
            if (bundle == name) bKnown = true;
        if (bKnown) continue;
        auto manifest = GetManifestStream(name);
        if (!manifest) return false;
        AddAssetBundleDictionary(*manifest, name);
    }
    return true;
}

std::optional<std::string> AssetBundleResourceAssets::GetManifestStream(
    const std::string& strAssetBundleName_) {
    if (!Engine::IsPlainName(strAssetBundleName_)) return std::nullopt;
    auto bytes = DecryptFile(JoinPath(_strLocalPath, strAssetBundleName_ + MANIFEST_SUFFIX));
    if (!bytes) {
        // A manifest that cannot be decrypted says nothing about its bundle, so both files go. The
        // next check then finds no manifest and treats the bundle as not stored.
        DeleteAssetFiles(strAssetBundleName_);
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

void AssetBundleResourceAssets::DeleteAssetFiles(const std::string& strAssetBundleName_) {
    if (strAssetBundleName_.empty()) return;
    if (!Engine::IsPlainName(strAssetBundleName_)) {
        Debug::LogError("AssetBundleResourceAssets: refused bundle name " +
                        Engine::QuoteForLog(strAssetBundleName_));
        return;
    }
    std::error_code ec;
    // The manifest goes first: if the second removal fails, the bundle left behind has no manifest
    // and does not count as stored. The error codes are ignored, so a file that is already gone is
    // no problem.
    fs::remove(JoinPath(_strLocalPath, strAssetBundleName_ + MANIFEST_SUFFIX), ec);
    fs::remove(JoinPath(_strLocalPath, strAssetBundleName_), ec);
    std::string firstAsset;
    for (const auto& [asset, bundle] : _dicAssetBundleName)
        if (bundle == strAssetBundleName_) {
            firstAsset = asset;
            break;
        }
    if (!firstAsset.empty()) _dicAssetBundleName.Remove(firstAsset);
}

// The other lists are emptied before the fail callbacks run. No completion can then follow the
// failure, and a callback that starts over can add new progress and completion callbacks without
// losing them.
void AssetBundleResourceAssets::OnDownloadFail(E_FailReason eFailReason_) {
    delegateCheckComplete.Clear();
    delegateDownloadComplete.Clear();
    delegateDownloadProgress.Clear();
    delegateDownloadFail.InvokeOnce(eFailReason_);
    _checkFailId = 0;
}

void AssetBundleResourceAssets::OnDownloadComplete() {
    delegateDownloadComplete();
}

}  // namespace Velqua
