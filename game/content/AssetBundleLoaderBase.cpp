/*
 * Keeps two tables, bundle name to AssetBundleData and asset name to bundle name, and answers
 * asset questions by going through the second to the first. RegisterAssetBundle fills one and
 * AddAssetBundleDictionary the other. It also stores the manage file, staged as temp.tmp and then
 * kept under the platform's name, and wraps the cipher and server requests with logging. Paths are
 * built on _strLocalPath, which must be set before any of the file methods run.
 */
#include "game/content/AssetBundleLoaderBase.h"

#include <filesystem>

#include "engine/bundle/BundleNaming.h"
#include "engine/core/WholeFile.h"
#include "engine/platform/Application.h"
#include "engine/util/AtomicFile.h"
#include "game/content/AssetBundleManageInfo.h"
#include "game/content/AssetBundleManifestUtility.h"
#include "game/shell/Utility.h"
#include "game/shell/VelqSDK.h"

namespace Velqua {

namespace fs = std::filesystem;

// Runs once: later calls return early and leave the filled tables alone. The platform name is also
// the file name of the stored manage file.
void AssetBundleLoaderBase::Initialize() {
    if (_bInit) return;
    _strPlatform = "Android";
    _bInit = true;
    _dicAssetBundleName.Clear();
    _listAssetBundleDatForDownload.clear();
    _dicAssetBundleData.Clear();
}

Engine::Task AssetBundleLoaderBase::CheckVersionAssetBundle() {
    while (!IsBundleCacheReady()) co_await Engine::NextFrame{};
}

Engine::Task AssetBundleLoaderBase::DownloadAssetBundle() {
    while (!IsBundleCacheReady()) co_await Engine::NextFrame{};
}

// The asked name is lower-cased, so "Icons" finds a bundle registered as "icons".
// RegisterAssetBundle stores names as given, so they need to be in lower case already.
std::shared_ptr<AssetBundleData> AssetBundleLoaderBase::GetAssetBundleData(const std::string& name) const {
    const std::shared_ptr<AssetBundleData>* data = _dicAssetBundleData.Find(Engine::ToLowerAscii(name));
    return data ? *data : nullptr;
}

bool AssetBundleLoaderBase::IsDownloadedAsset(const std::string& strAssetName_) const {
    const std::string* bundle = _dicAssetBundleName.Find(strAssetName_);
    if (!bundle) return false;
    return IsDownloadedAssetBundle(*bundle);
}

// Reads the flag kept on the bundle and does not look at the disk; an unregistered name gives
// false.
bool AssetBundleLoaderBase::IsDownloadedAssetBundle(const std::string& strAssetBundleName_) const {
    auto data = GetAssetBundleData(strAssetBundleName_);
    return data && data->isDownloaded;
}

// False when no bundle claims the asset, the bundle is not registered or its archive is not open.
// True means the asset was released, though the bundle may stay open for other users.
bool AssetBundleLoaderBase::UnloadAsset(const std::string& strAssetName_) {
    const std::string* bundle = _dicAssetBundleName.Find(strAssetName_);
    if (!bundle) return false;
    auto data = GetAssetBundleData(*bundle);
    if (!data) return false;
    return data->UnloadAsset(strAssetName_);
}

// With false nothing happens at all. Otherwise each bundle is closed directly, without the
// reference checks, so assets still in use do not keep one open.
void AssetBundleLoaderBase::UnloadAllAssetBundle(bool bUnloadWithAuto) {
    if (!bUnloadWithAuto) return;
    for (auto& [name, data] : _dicAssetBundleData) data->Unload();
}

// Takes the text apart at '?' into paths and keeps those whose last folder, lower-cased, is this
// bundle. For bundle "icons", an accepted piece "Assets/Icons/coin.png" maps "coin" to "icons".
// The bundle name itself must come in lower case, as only the folder is converted.
void AssetBundleLoaderBase::AddAssetBundleDictionary(const std::string& strStreamInfo_,
                                                     const std::string& strAssetBundleName_) {
    std::string minimal = AssetBundleManifestUtility::GetMinimal(strStreamInfo_);
    size_t pos = 0;
    while (pos <= minimal.size()) {
        size_t end = minimal.find('?', pos);
        std::string piece = minimal.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // Moving past the size ends the loop after the last piece: for "a?b" the position goes 0,
        // 2, then 4, which is beyond the size of 3.
        pos = end == std::string::npos ? minimal.size() + 1 : end + 1;
        if (!AssetBundleManifestUtility::IsValid(piece)) continue;
        std::vector<std::string> parts;
        for (size_t p = 0;;) {
            size_t slash = piece.find('/', p);
            parts.push_back(piece.substr(p, slash == std::string::npos ? std::string::npos : slash - p));
            if (slash == std::string::npos) break;
            p = slash + 1;
        }
        // A path without a folder cannot be matched to a bundle, and the index two from the end
        // below needs at least two parts.
        if (parts.size() < 2) continue;
        if (Engine::ToLowerAscii(parts[parts.size() - 2]) != strAssetBundleName_) continue;
        const std::string& file = parts.back();
        // Cut at the first dot, so "coin.v2.png" becomes "coin"; a name without a dot is kept
        // whole.
        std::string assetName = file.substr(0, file.find('.'));
        // The first bundle to claim a name keeps it.
        if (!_dicAssetBundleName.Contains(assetName)) _dicAssetBundleName.Set(assetName, strAssetBundleName_);
    }
}

std::unique_ptr<Engine::BundleArchive> AssetBundleLoaderBase::GetAssetBundle() {
    std::string path = JoinPath(_strLocalPath, _strPlatform);
    std::error_code ec;
    if (!fs::exists(path, ec)) return nullptr;
    auto archive = Engine::BundleArchive::OpenFile(path);
    // A file that does not open is deleted, so the next call finds none and does not fail on it
    // again.
    if (!archive) fs::remove(path, ec);
    return archive;
}

// The download is written to a staging file and opened there as a test before it replaces the
// stored copy. Each failure falls back to GetAssetBundle, so the result can be an older manage
// file or null.
std::unique_ptr<Engine::BundleArchive> AssetBundleLoaderBase::CreateManageFile(
    const Engine::WebRequest& webRequest_) {
    std::error_code ec;
    // An error here is not checked, because the write below then fails and reports it.
    fs::create_directories(_strLocalPath, ec);
    std::string temp = JoinPath(_strLocalPath, "temp.tmp");
    const Bytes& data = webRequest_.data();
    std::string error;
    if (!Engine::AtomicFile::Write(temp, data, &error)) {
        Debug::LogError("CreateManageFile: cannot write " + temp + ": " + error);
        ShowDiskFullAndQuit(error);
        // A staging file left from an earlier run is not this download: never install it.
        fs::remove(temp, ec);
        return GetAssetBundle();
    }
    auto archive = Engine::BundleArchive::OpenFile(temp);
    if (!archive) {
        fs::remove(temp, ec);
        return GetAssetBundle();
    }
    std::string stored = JoinPath(_strLocalPath, _strPlatform);
    archive.reset();  // reopened from its final name below
    fs::remove(stored, ec);
    fs::rename(temp, stored, ec);
    // The rename overwrites whatever the removal left in ec, so this tests the rename alone.
    if (ec) {
        Debug::LogError("CreateManageFile: " + ec.message() + " (" + stored + ")");
        return GetAssetBundle();
    }
    return Engine::BundleArchive::OpenFile(stored);
}

bool AssetBundleLoaderBase::EncryptFile(const Bytes& arrInputFile_, const std::string& strOutputFile_) {
    Engine::FileCipher cipher;
    std::string error;
    if (cipher.EncryptFile(arrInputFile_, strOutputFile_, &error)) return true;
    Debug::LogError("EncryptFile: " + error + " (" + strOutputFile_ + ")");
    if (Utility::IsDiskFull(error))
        VelqSDK::Instance()->ShowLocalSpaceLackPopup([] { Engine::Application::Quit(); });
    return false;
}

// Failure is the empty optional, so callers should test that and not the number of bytes.
std::optional<AssetBundleLoaderBase::Bytes> AssetBundleLoaderBase::DecryptFile(
    const std::string& strInputFile_) {
    Engine::FileCipher cipher;
    std::string error;
    auto plain = cipher.DecryptFile(strInputFile_, &error);
    if (!plain) Debug::LogError(Engine::FileCipher::DecryptFailureLogLine(strInputFile_, error));
    return plain;
}

// Any error text may be passed in; one that does not speak of a full disk is ignored.
void AssetBundleLoaderBase::ShowDiskFullAndQuit(const std::string& strMessage_) {
    if (!Utility::IsDiskFull(strMessage_)) return;
    VelqSDK::Instance()->ShowLocalSpaceLackPopup([] { Engine::Application::Quit(); });
}

// The loader must already be owned by a shared_ptr: otherwise weak_from_this is empty, and the
// bundle can find neither its folder nor its dependencies. Dependency names that are not plain are
// dropped without a log line. The rest need not be registered yet, as they are looked up at load
// time.
std::shared_ptr<AssetBundleData> AssetBundleLoaderBase::RegisterAssetBundle(
    const std::string& name, bool bDownloaded, const std::vector<std::string>& dependencies) {
    if (!Engine::IsPlainName(name)) {
        Debug::LogError("AssetBundleLoader: refused bundle name " + Engine::QuoteForLog(name) +
                        " (not a plain file name)");
        return nullptr;
    }
    auto data = std::make_shared<AssetBundleData>(_eAssetBundleType, name, bDownloaded, weak_from_this());
    for (const std::string& d : dependencies)
        if (Engine::IsPlainName(d)) data->dependencyNames.push_back(d);
    _dicAssetBundleData.Set(name, data);
    return data;
}

// Without a server the caller still gets a request object, already failed, so it needs no separate
// null case. The two time limits keep their defaults unless a test has set them.
std::shared_ptr<Engine::WebRequest> AssetBundleLoaderBase::RequestFromServer(const std::string& url) const {
    if (AssetBundleManageInfo::CdnServerUrl().empty())
        return Engine::WebRequest::Failed(url, "no content server is configured");
    Engine::WebRequestOptions options;
    options.maxBytes = AssetBundleManageInfo::maxDownloadFileBytes();
    if (auto seconds = AssetBundleManageInfo::lowSpeedSecondsForTests()) options.lowSpeedSeconds = *seconds;
    if (auto seconds = AssetBundleManageInfo::connectSecondsForTests())
        options.connectTimeoutSeconds = *seconds;
    return Engine::WebRequest::Get(url, options);
}

// Failures the request reports itself return false without a log line here. What is logged is an
// answer that is no error yet brings no file, such as a 200 with 0 bytes.
bool AssetBundleLoaderBase::IsDownload(const Engine::WebRequest& request) {
    if (request.isNetworkError() || request.isHttpError()) return false;
    if (request.responseCode() == 200 && !request.data().empty()) return true;
    Debug::LogError("Content server: " + request.url() + " answered " +
                    std::to_string(request.responseCode()) + " with " +
                    std::to_string(request.data().size()) + " bytes; that is not a download");
    return false;
}

}  // namespace Velqua
