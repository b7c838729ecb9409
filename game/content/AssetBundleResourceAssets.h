// The loader of resource bundles that can be fetched from the content server: it checks
// the server's manage file against the stored bundles, works out which need fetching,
// downloads them with progress reports and registers their assets. The game keeps the
// switch off, so only the loader's initialisation runs; the rest is ready for content
// that would be delivered this way. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "game/content/AssetBundleLoaderBase.h"

namespace Velqua {

// A list of callbacks that can be added to and removed from (by id) from any thread; a
// call runs a snapshot, so a callback may remove itself while it runs.
template <class... Args>
class MulticastDelegate {
public:
    using Fn = std::function<void(Args...)>;
    int Add(Fn fn) {
        std::lock_guard lock(_mutex);
        _list.push_back({++_nextId, std::move(fn)});
        return _nextId;
    }
    void Remove(int id) {
        std::lock_guard lock(_mutex);
        std::erase_if(_list, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() {
        std::lock_guard lock(_mutex);
        _list.clear();
    }
    bool empty() const {
        std::lock_guard lock(_mutex);
        return _list.empty();
    }
    // Calls every callback once and drops them all.
    void InvokeOnce(Args... args) {
        std::vector<Entry> taken;
        {
            std::lock_guard lock(_mutex);
            taken.swap(_list);
        }
        for (auto& e : taken)
            if (e.fn) e.fn(args...);
    }
    void operator()(Args... args) const {
        std::vector<Entry> snapshot;
        {
            std::lock_guard lock(_mutex);
            snapshot = _list;
        }
        for (auto& e : snapshot)
            if (e.fn) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Fn fn;
    };
    mutable std::mutex _mutex;
    std::vector<Entry> _list;
    int _nextId = 0;
};

class AssetBundleResourceAssets : public AssetBundleLoaderBase {
public:
    enum class E_FailReason {
        NONE = 0,
        MANAGE_NETWORK = 1,
        MANAGE_INVALID = 2,
        MANAGE_NOT_EXIST = 3,
        MANIFEST_NETWORK = 4,
        MANIFEST_INVALID = 5,
        RESOURCE_NETWORK = 6,
        RESOURCE_FILE_NULL = 7,
        RESOURCE_INVALID = 8,
        RESOURCE_MANIFEST_DECRYPT = 9,
        RESOURCE_NOT_IN_LIST = 10,
        DISK_FULL = 11,
    };
    using DelegateDownloadProgress =
        std::function<void(uint64_t nDownloadedBytes_, uint64_t nTotalBytes_, uint64_t nAllBytes_,
                           int nCurrentCount_, int nTotalCount_)>;
    using DelegateDownloadComplete = std::function<void()>;
    using DelegateDownloadFail = std::function<void(E_FailReason eFailReason_)>;
    using DelegateCheckComplete = std::function<void(uint64_t nDownloadSize_)>;

    MulticastDelegate<uint64_t, uint64_t, uint64_t, int, int> delegateDownloadProgress;
    MulticastDelegate<> delegateDownloadComplete;
    MulticastDelegate<E_FailReason> delegateDownloadFail;
    MulticastDelegate<uint64_t> delegateCheckComplete;

    void Initialize() override;

    // Asks for these bundles (lower-cased), then checks the server.
    void CheckFileSize(const std::vector<std::string>& listAssetBundleName_, DelegateCheckComplete complete_,
                       DelegateDownloadFail fail_);
    void CheckPatch(DelegateCheckComplete complete_, DelegateDownloadFail fail_);
    void Download(DelegateDownloadProgress progress_, DelegateDownloadComplete complete_,
                  DelegateDownloadFail fail_);
    bool AddDownloadList(const std::string& strAssetBundleName_);

    Engine::Task CheckVersionAssetBundle() override;
    Engine::Task DownloadAssetBundle() override;

    bool SetAssetBundleNameDictionary();
    std::optional<std::string> GetManifestStream(const std::string& strAssetBundleName_);
    void DeleteAssetFiles(const std::string& strAssetBundleName_);
    void OnDownloadFail(E_FailReason eFailReason_);
    void OnDownloadComplete();

    // The sum of the queued bundles' sizes, as the check reports it.
    uint64_t QueuedDownloadBytes() const;
    const std::vector<std::string>& downloadRequests() const { return _listDownload; }

private:
    // The routines keep the loader alive while they run (the manager may replace it).
    Engine::Task CheckPatchRoutine(std::shared_ptr<AssetBundleLoaderBase> keepAlive_);
    Engine::Task PatchRoutine(std::shared_ptr<AssetBundleLoaderBase> keepAlive_);
    void EndCheck();
    // Writes a downloaded bundle file whole; false with the reason on failure.
    bool WriteBundleFile(const std::string& name, const Bytes& bytes, std::string& error);
    // The catalogue's hash of the bundle; the zero hash when the last check did not list it.
    Engine::Hash128 CatalogueHash(const std::string& name) const {
        auto it = _dicCatalogueHash.find(name);
        return it == _dicCatalogueHash.end() ? Engine::Hash128{} : it->second;
    }

    std::vector<std::string> _listDownload;
    // Content hash per bundle, from the catalogue the last check read: a downloaded bundle
    // and its ".manifest" must carry it.
    std::map<std::string, Engine::Hash128> _dicCatalogueHash;
    // Set when the check failed, so the routine does not report a size after it.
    bool _bCheckFailed = false;
    // The fail callback the running check added; dropped once the check has reported.
    int _checkFailId = 0;
};

}  // namespace Velqua
