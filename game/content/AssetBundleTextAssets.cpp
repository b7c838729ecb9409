/*
 * Keeps text content in a local folder, with bundles and manifests encrypted, filled from the
 * packaged set or the content server. The order of calls matters: Initialize works out the folder
 * and address, SaveAndCheckAssetBundle copies the packaged set when the stored content version
 * differs, CheckVersionAssetBundle registers the catalogue's bundles and queues those to fetch,
 * DownloadAssetBundle brings them in through a staging folder, and SetList builds the name table
 * from the stored manifests. These steps share the local path, the download queue and the
 * catalogue hashes.
 */
#include "game/content/AssetBundleTextAssets.h"

#include <filesystem>

#include "engine/bundle/BundleNaming.h"
#include "engine/crypto/FileCipher.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Preferences.h"
#include "engine/util/AtomicFile.h"
#include "game/content/AssetBundleManageInfo.h"
#include "game/content/AssetBundleUtility.h"
#include "game/save/PlayerPrefsManager.h"
#include "game/shell/DialogManager.h"
#include "game/shell/GameConfig.h"
#include "game/shell/Utility.h"

namespace Velqua {

namespace fs = std::filesystem;

namespace {

// Logs why a catalogue cannot be read, so callers only test the result and choose their own
// fallback.
std::optional<Engine::BundleCatalogue> CatalogueOf(const Engine::BundleArchive& manageFile) {
    std::string error;
    auto catalogue = Engine::BundleCatalogue::FromManageFile(manageFile, &error);
    if (!catalogue)
        Debug::LogError("AssetBundleTextAssets: the manage file has no readable catalogue: " + error);
    return catalogue;
}

}  // namespace

std::string AssetBundleTextAssets::PackagedFolder() {
    return Engine::Application::packagedDataPath() + "/TextAssets";
}

void AssetBundleTextAssets::Initialize() {
    if (_bInit) return;
    _eAssetBundleType = E_AssetBundleType::TEXT_ASSETS;
    AssetBundleLoaderBase::Initialize();
    _strBundleURL = AssetBundleUtility::GetURL(AssetBundleManageInfo::CdnServerUrl(), GameConfig::DEV_VERSION,
                                               E_AssetBundleType::TEXT_ASSETS, _strPlatform);
    _strLocalPath = AssetBundleUtility::BUNDLE_JSON_DATA_REAL_PATH();
    _strEditorLocalPath = AssetBundleUtility::GetJsonBundleLocalPath(GameConfig::DEV_VERSION);
    // Leaving here keeps the folder creation below away from an empty path;
    // SaveAndCheckAssetBundle tests the same condition before it does any work.
    if (_strLocalPath.empty()) {
        Debug::LogError(
            "AssetBundleTextAssets: no persistent data folder is set; text content is not available");
        return;
    }
    std::error_code ec;
    if (!fs::exists(_strLocalPath, ec)) fs::create_directories(_strLocalPath, ec);
    if (ec) Debug::LogError("AssetBundleTextAssets: cannot create " + _strLocalPath + ": " + ec.message());
}

Engine::Task AssetBundleTextAssets::SaveAndCheckAssetBundle(std::function<void()> onComplete_) {
    if (_strLocalPath.empty()) {
        // Nothing can be stored: the name table stays empty and every lookup says so.
        if (onComplete_) onComplete_();
        co_return;
    }
    // Any difference triggers the copy, whether older or newer. With no stored value the default
    // "0.0.0" is compared with "1", so a first launch copies the packaged set.
    if (Engine::Preferences::GetString(APP_VERSION_KEY, APP_VERSION_DEFAULT) != CONTENT_VERSION) {
        co_await CopyAllFilesFromStreamAssets();
        PlayerPrefsManager::SetAppVersion(CONTENT_VERSION);
    }
    // The check must come before SetList, which reads the manifests a download may just have
    // replaced and then empties the download queue.
    co_await CheckVersionAssetBundle();
    co_await SetList();
    if (onComplete_) onComplete_();
}

Engine::Task AssetBundleTextAssets::CopyAllFilesFromStreamAssets() {
    ++_nCopyCount;
    const std::string packaged = PackagedFolder();
    const std::string manageFile = JoinPath(packaged, _strPlatform);
    auto request = Engine::WebRequest::Get(FileUrl(manageFile));
    co_await request->Wait();
    if (request->isNetworkError() || request->isHttpError()) {
        Debug::LogError("AssetBundleTextAssets: cannot read the packaged manage file " + manageFile + ": " +
                        request->error());
        co_return;
    }
    // Nothing is written until WriteCopies runs, so a manage file that does not open or has no
    // catalogue leaves the local folder as it was.
    auto archive = Engine::BundleArchive::OpenBytes(request->data());
    if (!archive) co_return;
    auto catalogue = CatalogueOf(*archive);
    if (!catalogue) co_return;
    // The set is written at once: its files wait for the disk together, and the manage file
    // is still renamed into place after the bundles it names.
    std::vector<PendingCopy> copies;
    for (const std::string& name : catalogue->GetAllAssetBundles()) {
        // The name comes out of the catalogue and becomes part of a path, so one that is not plain
        // is skipped while the rest of the set is still copied.
        if (!Engine::IsPlainName(name)) {
            Debug::LogError("AssetBundleTextAssets: refused bundle name " + Engine::QuoteForLog(name));
            continue;
        }
        co_await SaveStreamingAssetsToPersistantDataPath(JoinPath(packaged, name), name, false, copies);
        co_await SaveStreamingAssetsToPersistantDataPath(JoinPath(packaged, name + MANIFEST_SUFFIX),
                                                         name + MANIFEST_SUFFIX, false, copies);
    }
    co_await SaveStreamingAssetsToPersistantDataPath(manageFile, _strPlatform, true, copies);
    WriteCopies(copies);
    archive->Unload();
}

void AssetBundleTextAssets::WriteCopies(const std::vector<PendingCopy>& copies_) {
    std::vector<Engine::AtomicFile::Item> items(copies_.size());
    for (size_t i = 0; i < copies_.size(); ++i) {
        items[i].path = copies_[i].target;
        items[i].bytes =
            std::string_view(reinterpret_cast<const char*>(copies_[i].bytes.data()), copies_[i].bytes.size());
    }
    if (Engine::AtomicFile::WriteAll(items)) return;
    std::string diskFull;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].ok) continue;
        if (copies_[i].encrypted)
            Debug::LogError("EncryptFile: " + items[i].error + " (" + items[i].path + ")");
        else
            Debug::LogError("AssetBundleTextAssets: cannot write " + items[i].path + ": " + items[i].error);
        // Only the first disk-full error is kept: if three files fail, two of them for lack of
        // space, three lines are logged and one notice is shown.
        if (diskFull.empty() && Utility::IsDiskFull(items[i].error)) diskFull = items[i].error;
    }
    // One notice for the set.
    if (!diskFull.empty()) ShowDiskFullAndQuit(diskFull);
}

// The strings are taken by value so that the coroutine owns them across the wait. batch_ is a
// reference, so the caller must keep the vector alive until this task has finished.
Engine::Task AssetBundleTextAssets::SaveStreamingAssetsToPersistantDataPath(
    std::string strAssetBundlePath_, std::string strBundleName_, bool bEncrypt_,
    std::vector<PendingCopy>& batch_) {
    // The packaged data may sit inside the application archive, which only a web request reads.
    auto request = Engine::WebRequest::Get(FileUrl(strAssetBundlePath_));
    co_await request->Wait();
    if (request->isNetworkError() || request->isHttpError()) {
        Debug::LogError("AssetBundleTextAssets: cannot read the packaged file " + strAssetBundlePath_ + ": " +
                        request->error());
        co_return;
    }
    std::string target = JoinPath(_strLocalPath, strBundleName_);
    if (bEncrypt_) {
        batch_.push_back({target, request->data(), false});
        co_return;
    }
    Engine::FileCipher cipher;
    Bytes encrypted = cipher.Encrypt(request->data());
    // An empty result counts as a failure. Nothing is queued for this target then, so a file
    // already stored there is not touched by this copy.
    if (encrypted.empty())
        Debug::LogError(std::string("EncryptFile: ") +
                        (cipher.IsUsable() ? "encryption failed" : "the cipher has no usable pass phrase") +
                        " (" + target + ")");
    else
        batch_.push_back({target, std::move(encrypted), true});
}

// With the cloud in use the manage file comes from the server, or from the local folder when that
// request fails; otherwise the local one is read directly. A local manage file that cannot be used
// leads to one packaged copy and one more attempt to open it.
Engine::Task AssetBundleTextAssets::CheckVersionAssetBundle() {
    co_await AssetBundleLoaderBase::CheckVersionAssetBundle();

    std::unique_ptr<Engine::BundleArchive> manageFile;
    std::optional<Engine::BundleCatalogue> catalogue;
    bool bFromServer = false;
    std::shared_ptr<Engine::WebRequest> request;
    auto openStored = [&] {
        manageFile = GetAssetBundle();
        if (manageFile) {
            catalogue = CatalogueOf(*manageFile);
            if (!catalogue) {
                // A manage file without a catalogue is as good as none: let it be copied again.
                manageFile.reset();
                std::error_code ec;
                fs::remove(JoinPath(_strLocalPath, _strPlatform), ec);
            }
        }
    };

    if (AssetBundleManageInfo::JSON_ASSETBUNDLE_USE_CLOUD) {
        request = RequestFromServer(_strBundleURL + _strPlatform);
        co_await request->Wait();
        if (!IsDownload(*request)) {
            openStored();
            if (!manageFile) {
                co_await CopyAllFilesFromStreamAssets();
                Debug::LogError(Utility::UseStringBuilder(
                    "에셋번들 관리를 위한 {0}파일을 찾을 수 없습니다. {1}", _strPlatform, request->error()));
                openStored();
            }
        } else {
            manageFile = CreateManageFile(*request);
            if (manageFile) catalogue = CatalogueOf(*manageFile);
            if (!catalogue) manageFile.reset();
            bFromServer = true;
        }
    } else {
        openStored();
        if (!manageFile) {
            co_await CopyAllFilesFromStreamAssets();
            openStored();
        }
    }
    // Cleared before the early return, so hashes from an earlier check cannot vouch for a bundle
    // downloaded later.
    _dicCatalogueHash.clear();
    if (!manageFile || !catalogue) co_return;

    for (const std::string& name : catalogue->GetAllAssetBundles()) {
        _dicCatalogueHash[name] = catalogue->GetAssetBundleHash(name);
        bool bValid = false;
        // With a stored manage file a readable manifest is enough. With one from the server the
        // hashes must also agree: if the stored manifest says A and the server lists B, the bundle
        // is queued; if both say A, it is kept.
        if (auto manifest = GetManifestStream(name)) {
            bValid = !bFromServer ||
                     AssetBundleUtility::GetAssetBundleHash(*manifest) == catalogue->GetAssetBundleHash(name);
        }
        auto data = RegisterAssetBundle(name, false, catalogue->GetDirectDependencies(name));
        if (data && !bValid) _listAssetBundleDatForDownload.push_back(data);
    }
    manageFile->Unload();
    co_await DownloadAssetBundle();
    request.reset();
}

// Fetches the queue all or nothing: each bundle and its manifest are checked and encrypted into
// the staging folder, and they are copied over the local set only when the whole queue has passed.
// A failure on the way drops the staging folder and leaves the stored files as they were.
Engine::Task AssetBundleTextAssets::DownloadAssetBundle() {
    co_await AssetBundleLoaderBase::DownloadAssetBundle();
    const size_t nCount = _listAssetBundleDatForDownload.size();
    const std::string staging = StagingPath();
    std::error_code ec;
    if (nCount == 0) {
        if (fs::exists(staging, ec)) fs::remove_all(staging, ec);
        co_return;
    }
    // Files of an interrupted run must not stay here, because the final CopyAllFiles is given the
    // whole folder, not a list of names.
    fs::remove_all(staging, ec);
    fs::create_directories(staging, ec);
    auto fail = [&staging] {
        std::error_code e;
        fs::remove_all(staging, e);
    };

    uint64_t totalBytes = 0;
    const uint64_t totalLimit = AssetBundleManageInfo::maxDownloadTotalBytes();
    int nAttempt = 1;
    // The loop header has no step: i moves on only after a bundle is staged, so continue fetches
    // the same one again.
    for (size_t i = 0; i < nCount;) {
        const std::string name = _listAssetBundleDatForDownload[i]->assetBundleName;
        auto bundleRequest = RequestFromServer(_strBundleURL + name);
        co_await bundleRequest->Wait();
        if (!IsDownload(*bundleRequest)) {
            fail();
            co_return;
        }
        // The sum covers bundles, manifests and repeated downloads across the queue. With a limit
        // of 100, sizes 60, 5 and 35 pass because they reach exactly 100; one more byte ends the
        // download.
        totalBytes += bundleRequest->data().size();
        if (totalBytes > totalLimit) {
            Debug::LogError("AssetBundleTextAssets: the download is larger than the limit of " +
                            std::to_string(totalLimit) + " bytes");
            fail();
            co_return;
        }
        auto manifestRequest = RequestFromServer(_strBundleURL + name + MANIFEST_SUFFIX);
        co_await manifestRequest->Wait();
        if (!IsDownload(*manifestRequest)) {
            fail();
            co_return;
        }
        totalBytes += manifestRequest->data().size();
        if (totalBytes > totalLimit) {
            Debug::LogError("AssetBundleTextAssets: the download is larger than the limit of " +
                            std::to_string(totalLimit) + " bytes");
            fail();
            co_return;
        }

        std::string invalid = CheckDownloadedBundle(name, *bundleRequest, *manifestRequest);
        if (!invalid.empty()) {
            Debug::LogError("AssetBundleTextAssets: the downloaded bundle " + name + " is not valid (" +
                            invalid + ")");
            // With a maximum of 2, the first bad download raises nAttempt from 1 to 2 and shows
            // the dialog; the second finds 2 >= 2 and gives up the whole queue, not just this
            // bundle.
            if (nAttempt >= MAX_BUNDLE_ATTEMPTS) {
                // The server keeps sending something else: the stored or packaged set serves.
                Debug::LogError("AssetBundleTextAssets: " + name + " given up after " +
                                std::to_string(nAttempt) + " downloads; the packaged content is used");
                fail();
                co_return;
            }
            ++nAttempt;
            // Shared with the dialog, which may outlive this task.
            auto bPressed = std::make_shared<bool>(false);
            DialogManager::Instance().ShowOneButton(
                INVALID_DOWNLOAD_TEXT, [bPressed] { *bPressed = true; }, INVALID_DOWNLOAD_BUTTON);
            while (!*bPressed) co_await Engine::NextFrame{};
            continue;  // the same bundle again
        }
        if (!EncryptFile(bundleRequest->data(), JoinPath(staging, name)) ||
            !EncryptFile(manifestRequest->data(), JoinPath(staging, name + MANIFEST_SUFFIX))) {
            fail();
            co_return;
        }
        bundleRequest.reset();
        nAttempt = 1;
        ++i;
    }

    bool bAllValid = true;
    // Reads each staged pair back from disk before the local set is touched; a single unreadable
    // file keeps all of them from being copied.
    for (const auto& data : _listAssetBundleDatForDownload)
        if (!IsValidAssetBundle(data->assetBundleName)) bAllValid = false;
    if (bAllValid) Utility::CopyAllFiles(staging, _strLocalPath, false);
    if (fs::exists(staging, ec)) fs::remove_all(staging, ec);
}

// Returns the first reason found. The bundle's own content hash and the hash in its manifest must
// both equal the catalogue's, so a new bundle served with an old manifest is refused.
std::string AssetBundleTextAssets::CheckDownloadedBundle(const std::string& strAssetBundleName_,
                                                         const Engine::WebRequest& bundle_,
                                                         const Engine::WebRequest& manifest_) const {
    auto listed = _dicCatalogueHash.find(strAssetBundleName_);
    if (listed == _dicCatalogueHash.end()) return "the catalogue does not list it";
    std::string error;
    auto opened = Engine::BundleArchive::OpenBytes(std::span<const uint8_t>(bundle_.data()), &error);
    if (!opened) return "it does not open: " + error;
    std::optional<Engine::Hash128> hash = opened->ContentHash();
    opened->Unload();
    if (!hash) return "its entries cannot be read";
    if (*hash != listed->second)
        return "its content hash " + hash->ToString() + " is not the catalogue's " +
               listed->second.ToString();
    std::string manifest(manifest_.data().begin(), manifest_.data().end());
    if (AssetBundleUtility::GetAssetBundleHash(manifest) != listed->second)
        return "its .manifest names another hash than the catalogue's " + listed->second.ToString();
    return {};
}

// A manifest that cannot be read leads to one packaged copy and one more attempt; there is no
// further retry, so a set that stays unreadable cannot make this loop.
Engine::Task AssetBundleTextAssets::SetList() {
    if (!SetAssetBundleNameDictionaryByStream()) {
        co_await CopyAllFilesFromStreamAssets();
        SetAssetBundleNameDictionaryByStream();
    }
    _listAssetBundleDatForDownload.clear();
}

// Stops at the first manifest that cannot be read. With no registered bundles the loop does not
// run and the result is true, so SetList makes no packaged copy.
bool AssetBundleTextAssets::SetAssetBundleNameDictionaryByStream() {
    for (const auto& [name, data] : _dicAssetBundleData) {
        auto manifest = GetManifestStream(name);
        if (!manifest) return false;
        AddAssetBundleDictionary(*manifest, name);
    }
    return true;
}

// An empty optional stands for a refused name as well as for a file that cannot be decrypted; the
// version check and the name table treat both as a manifest to be replaced.
std::optional<std::string> AssetBundleTextAssets::GetManifestStream(
    const std::string& strAssetBundleName_) const {
    if (!Engine::IsPlainName(strAssetBundleName_)) return std::nullopt;
    auto bytes = DecryptFile(JoinPath(_strLocalPath, strAssetBundleName_ + MANIFEST_SUFFIX));
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Looks in the staging folder, not at the installed files, so it has meaning only while a download
// is staged. Decrypting is the whole test here, since the hashes were compared before staging.
bool AssetBundleTextAssets::IsValidAssetBundle(const std::string& strAssetBundleName_) const {
    if (!Engine::IsPlainName(strAssetBundleName_)) return false;
    const std::string staging = StagingPath();
    return DecryptFile(JoinPath(staging, strAssetBundleName_)).has_value() &&
           DecryptFile(JoinPath(staging, strAssetBundleName_ + MANIFEST_SUFFIX)).has_value();
}

}  // namespace Velqua
