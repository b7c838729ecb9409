// One bundle known to a loader: its archive once loaded, its direct dependencies, and the
// bookkeeping that decides when it may be unloaded (who loaded it as a dependency, which
// of its assets are handed out, whether anyone uses it directly). Loads are synchronous
// or run as tasks; asynchronous loads of mutually dependent bundles do not wait on each
// other. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/bundle/BundleArchive.h"
#include "engine/tasks/Task.h"
#include "game/content/AssetBundleType.h"
#include "game/content/AssetReader.h"
#include "game/shell/Debug.h"
#include "game/shell/VelqSDK.h"

namespace Velqua {

class AssetBundleLoaderBase;

// Shared between a bundle's asynchronous load and the loads of its dependencies: a
// dependency says here whether it was already loading when asked.
struct DependencyAssetBundleLoadState {
    bool isLoading = false;
};

class AssetBundleData : public std::enable_shared_from_this<AssetBundleData> {
public:
    enum class E_LoadState { UNLOAD = 0, LOADING = 1, LOADED = 2 };
    using DelegateAssetBundleLoadComplete = std::function<void()>;
    template <class T>
    using DelegateAssetLoadComplete = std::function<void(std::shared_ptr<T>)>;

    // Seconds between looks at a bundle another task is loading.
    static constexpr float WAIT_INTERVAL = 0.1f;

    AssetBundleData(E_AssetBundleType type, std::string name, std::weak_ptr<AssetBundleLoaderBase> loader);
    AssetBundleData(E_AssetBundleType type, std::string name, bool bDownloaded,
                    std::weak_ptr<AssetBundleLoaderBase> loader);

    std::string assetBundleName;
    std::unique_ptr<Engine::BundleArchive> assetbundle;
    std::vector<std::string> dependencyNames;
    bool isLoadedByDependencies = false;
    uint64_t downloadBytes = 0;
    bool isDownloaded = false;
    E_LoadState eLoadState = E_LoadState::UNLOAD;

    bool isLoaded() const { return assetbundle != nullptr; }
    E_AssetBundleType type() const { return _eAssetBundleType; }

    // Loads the bundle (and, when asked, its dependencies) now. The referrer is the bundle
    // on whose behalf the load is made; empty for a direct load.
    void LoadAssetBundle(bool bLoadWithDependencies_, const std::string& strDependenciesAssetBundleName_);
    // The same as a task. The parent state, when given, learns whether this bundle was
    // already loading when the task started.
    static Engine::Task LoadAssetBundleAsync(std::shared_ptr<AssetBundleData> self,
                                             bool bLoadWithDependencies_,
                                             DelegateAssetBundleLoadComplete delegateAssetBundleLoadComplete_,
                                             std::string strDependenciesAssetBundleName_,
                                             std::shared_ptr<DependencyAssetBundleLoadState> state_);

    template <class T>
    std::shared_ptr<T> GetAsset(const std::string& strAssetName_, bool bAutoLoad_,
                                bool bLoadWithDependencies_) {
        if (bAutoLoad_) LoadAssetBundle(bLoadWithDependencies_, "");
        if (!assetbundle) {
            Debug::LogError("AssetBundle is null [assetBundleName_ = " + assetBundleName);
            return nullptr;
        }
        AddUsingAsset(strAssetName_);
        return AssetReader<T>::Read(*assetbundle, strAssetName_);
    }

    template <class T>
    void GetAssetAsync(const std::string& strAssetName_, bool bLoadWithDependencies_,
                       DelegateAssetLoadComplete<T> delegateAssetLoadComplete_) {
        std::weak_ptr<AssetBundleData> weak = weak_from_this();
        auto then = [weak, strAssetName_, cb = std::move(delegateAssetLoadComplete_)]() mutable {
            if (auto self = weak.lock())
                VelqSDK::Instance()->StartRoutine(LoadAssetAsync<T>(self, strAssetName_, std::move(cb)));
        };
        VelqSDK::Instance()->StartRoutine(
            LoadAssetBundleAsync(shared_from_this(), bLoadWithDependencies_, std::move(then), "", nullptr));
    }

    template <class T>
    static Engine::Task LoadAssetAsync(std::shared_ptr<AssetBundleData> self, std::string strAssetName_,
                                       DelegateAssetLoadComplete<T> delegateAssetLoadComplete_) {
        if (!self->assetbundle) {
            Debug::LogError("AssetBundle is null [assetBundleName_ = " + self->assetBundleName);
            co_return;
        }
        self->AddUsingAsset(strAssetName_);
        // The asset request completes on the next frame, as a platform request would.
        co_await Engine::NextFrame{};
        std::shared_ptr<T> asset;
        if (self->assetbundle) asset = AssetReader<T>::Read(*self->assetbundle, strAssetName_);
        if (delegateAssetLoadComplete_) delegateAssetLoadComplete_(std::move(asset));
    }

    // ---- reference bookkeeping ----
    bool UnloadAsset(const std::string& strAssetName_);
    void UnloadAssetBundle();
    bool UnloadDependencyAssetBundle(const std::string& strReferrer_);
    bool DecreaseReference(const std::string& strReferrer_);
    bool DecreaseReferenceSelf();
    bool IsValidUnload() const;
    void Unload();
    void IncreaseReference(const std::string& strReferrer_);
    void ReadyReferenceList();
    void CreateReferenceList();
    bool FailUnloadAssetBundle() { return false; }

    // The decrypted bytes of the stored bundle file; none (logged) when it does not decrypt.
    std::optional<std::vector<uint8_t>> GetAssetBundleByte() const;

    // Read-only views for checks.
    const std::vector<std::string>& loadedReferences() const;
    const std::vector<std::string>& usingAssets() const { return _listUsingAsset; }
    const std::shared_ptr<DependencyAssetBundleLoadState>& dependencyLoadState() const {
        return _dependencyAssetBundleLoadState;
    }

private:
    void AddUsingAsset(const std::string& name);
    // Opens the archive from the stored file as this kind of bundle is kept.
    void OpenArchive();
    std::shared_ptr<AssetBundleLoaderBase> loader() const { return _assetBundleLoaderBase.lock(); }

    E_AssetBundleType _eAssetBundleType;
    std::weak_ptr<AssetBundleLoaderBase> _assetBundleLoaderBase;
    std::optional<std::vector<std::string>> _listLoadedReference;
    std::vector<std::string> _listUsingAsset;
    std::shared_ptr<DependencyAssetBundleLoadState> _dependencyAssetBundleLoadState;
};

}  // namespace Velqua
