/*
 * Opens one bundle's archive, tracks who still needs it and closes it when nobody does. A load
 * opens the archive, then asks the owning loader for each dependency by name and loads it with
 * this bundle's name as referrer. Unloading goes the same way, taking that name off each
 * dependency, which may then close in turn. Three pieces of state decide whether a bundle may go:
 * the referrer list, the list of assets handed out and the isLoadedByDependencies flag. A fresh
 * load resets them before it records its own referrer.
 */
#include "game/content/AssetBundleData.h"

#include <algorithm>

#include "engine/bundle/BundleNaming.h"
#include "game/content/AssetBundleLoaderBase.h"
#include "game/shell/ObjectPool.h"
#include "game/shell/Utility.h"
#include "game/shell/YieldInstructionCache.h"

namespace Velqua {

namespace {
using BundleList = std::vector<std::shared_ptr<AssetBundleData>>;
}

// The loader is held weakly because its registry owns this object; a strong pointer would keep
// both alive for good.
AssetBundleData::AssetBundleData(E_AssetBundleType type, std::string name,
                                 std::weak_ptr<AssetBundleLoaderBase> loader)
    : assetBundleName(std::move(name)),
      _eAssetBundleType(type),
      _assetBundleLoaderBase(std::move(loader)),
      _dependencyAssetBundleLoadState(std::make_shared<DependencyAssetBundleLoadState>()) {}

AssetBundleData::AssetBundleData(E_AssetBundleType type, std::string name, bool bDownloaded,
                                 std::weak_ptr<AssetBundleLoaderBase> loader)
    : AssetBundleData(type, std::move(name), std::move(loader)) {
    isDownloaded = bDownloaded;
}

// Does nothing when the archive is already open. On failure assetbundle stays null, and callers
// find out by testing it, since no result is returned.
void AssetBundleData::OpenArchive() {
    if (assetbundle) return;
    auto owner = loader();
    if (!owner) return;
    // The name came from a manage file; only a plain name may become a file name here.
    if (!Engine::IsPlainName(assetBundleName)) {
        Debug::LogError("AssetBundleData: refused bundle name " + Engine::QuoteForLog(assetBundleName));
        return;
    }
    // Text bundles are stored encrypted, so they are decrypted whole in memory and opened from
    // those bytes; other kinds are opened directly from their file.
    if (_eAssetBundleType == E_AssetBundleType::TEXT_ASSETS) {
        std::optional<std::vector<uint8_t>> bytes = GetAssetBundleByte();
        if (bytes) assetbundle = Engine::BundleArchive::OpenBytes(std::move(*bytes));
    } else {
        assetbundle = Engine::BundleArchive::OpenFile(owner->GetLocalPath() + "/" + assetBundleName);
    }
}

void AssetBundleData::LoadAssetBundle(bool bLoadWithDependencies_,
                                      const std::string& strDependenciesAssetBundleName_) {
    // An already loaded bundle only gains a referrer; its dependencies are not visited again.
    if (eLoadState == E_LoadState::LOADED) {
        IncreaseReference(strDependenciesAssetBundleName_);
        return;
    }
    ReadyReferenceList();
    IncreaseReference(strDependenciesAssetBundleName_);
    OpenArchive();
    // Loaded even when opening failed: this loader does not try a broken bundle again.
    eLoadState = E_LoadState::LOADED;
    _listUsingAsset.clear();
    if (!bLoadWithDependencies_ || dependencyNames.empty()) return;
    auto owner = loader();
    if (!owner) return;
    // The state is already LOADED here, which ends cycles. If A and B need each other, loading A
    // loads B, and B's call back into A takes the early return and only adds "B" to A's referrers.
    for (const std::string& dependency : dependencyNames)
        if (auto data = owner->GetAssetBundleData(dependency)) data->LoadAssetBundle(true, assetBundleName);
}

// Static, with self and the strings taken by value, so the bundle and the arguments outlive each
// suspension of the task.
Engine::Task AssetBundleData::LoadAssetBundleAsync(
    std::shared_ptr<AssetBundleData> self, bool bLoadWithDependencies_,
    DelegateAssetBundleLoadComplete delegateAssetBundleLoadComplete_,
    std::string strDependenciesAssetBundleName_, std::shared_ptr<DependencyAssetBundleLoadState> state_) {
    // Reported before the state changes below; afterwards a fresh load would look like one already
    // under way.
    if (state_) state_->isLoading = self->eLoadState == E_LoadState::LOADING;

    if (self->eLoadState == E_LoadState::LOADING) {
        self->IncreaseReference(strDependenciesAssetBundleName_);
        while (self->eLoadState != E_LoadState::LOADED)
            co_await YieldInstructionCache::WaitForSeconds(WAIT_INTERVAL);
        if (delegateAssetBundleLoadComplete_) delegateAssetBundleLoadComplete_();
        co_return;
    }
    if (self->eLoadState == E_LoadState::LOADED) {
        self->IncreaseReference(strDependenciesAssetBundleName_);
        if (delegateAssetBundleLoadComplete_) delegateAssetBundleLoadComplete_();
        co_return;
    }

    // Set before the first suspension, so a second request arriving meanwhile takes the waiting
    // branch above and does not start another load.
    self->eLoadState = E_LoadState::LOADING;
    self->ReadyReferenceList();
    self->IncreaseReference(strDependenciesAssetBundleName_);
    self->OpenArchive();
    std::shared_ptr<BundleList> waitList = ObjectPool<BundleList>::Get();
    waitList->clear();

    if (bLoadWithDependencies_ && !self->dependencyNames.empty()) {
        if (auto owner = self->loader()) {
            for (const std::string& name : self->dependencyNames) {
                std::shared_ptr<AssetBundleData> dependency = owner->GetAssetBundleData(name);
                if (!dependency) continue;
                VelqSDK::Instance()->StartRoutine(
                    LoadAssetBundleAsync(dependency, bLoadWithDependencies_, nullptr, self->assetBundleName,
                                         self->_dependencyAssetBundleLoadState));
                // Gives the dependency's task a frame to write isLoading, which is read next.
                co_await Engine::NextFrame{};
                // A dependency that was already loading may itself be waiting for this
                // bundle (a cycle): waiting for it here would never end.
                if (!self->_dependencyAssetBundleLoadState->isLoading) waitList->push_back(dependency);
                // One state object serves all the dependencies in turn, so the answer is cleared
                // before the next one is asked.
                self->_dependencyAssetBundleLoadState->isLoading = false;
            }
        }
    }

    // A dependency whose archive failed to open also reaches LOADED, so a broken file does not
    // hold up this wait.
    for (const auto& dependency : *waitList)
        while (dependency->eLoadState != E_LoadState::LOADED)
            co_await YieldInstructionCache::WaitForSeconds(WAIT_INTERVAL);

    self->eLoadState = E_LoadState::LOADED;
    self->_listUsingAsset.clear();
    // Emptied before it returns to the pool, so the pool keeps no bundle alive.
    waitList->clear();
    ObjectPool<BundleList>::Release(waitList);
    if (delegateAssetBundleLoadComplete_) delegateAssetBundleLoadComplete_();
}

// Names are kept once, not counted: after two requests for "x", one UnloadAsset("x") releases it.
void AssetBundleData::AddUsingAsset(const std::string& name) {
    if (std::find(_listUsingAsset.begin(), _listUsingAsset.end(), name) == _listUsingAsset.end())
        _listUsingAsset.push_back(name);
}

// True when there is no direct use, no referrer and no asset handed out. A referrer list not yet
// created counts as empty.
bool AssetBundleData::IsValidUnload() const {
    return isLoadedByDependencies && (!_listLoadedReference || _listLoadedReference->empty()) &&
           _listUsingAsset.empty();
}

// True means the archive was open, not that it was closed. With "x" and "y" handed out, releasing
// "x" keeps the bundle and releasing "y" lets it go, unless a referrer remains. An empty name
// releases no asset but still ends the direct use.
bool AssetBundleData::UnloadAsset(const std::string& strAssetName_) {
    if (!assetbundle) return false;
    if (!strAssetName_.empty()) std::erase(_listUsingAsset, strAssetName_);
    CreateReferenceList();
    isLoadedByDependencies = true;  // the direct use ends
    if (IsValidUnload()) UnloadAssetBundle();
    return true;
}

// Closes without asking IsValidUnload; callers check first. Unload comes before the walk because a
// cycle leading back here then stops at the null archive test in UnloadDependencyAssetBundle.
void AssetBundleData::UnloadAssetBundle() {
    Unload();
    auto owner = loader();
    if (!owner) return;
    for (const std::string& name : dependencyNames)
        if (auto dependency = owner->GetAssetBundleData(name))
            dependency->UnloadDependencyAssetBundle(assetBundleName);
}

bool AssetBundleData::UnloadDependencyAssetBundle(const std::string& strReferrer_) {
    if (!assetbundle) return false;
    if (DecreaseReference(strReferrer_)) UnloadAssetBundle();
    return true;
}

// Removes the referrer and only reports whether the bundle may now go; closing is left to the
// caller.
bool AssetBundleData::DecreaseReference(const std::string& strReferrer_) {
    CreateReferenceList();
    std::erase(*_listLoadedReference, strReferrer_);
    return IsValidUnload();
}

bool AssetBundleData::DecreaseReferenceSelf() {
    CreateReferenceList();
    isLoadedByDependencies = true;
    return IsValidUnload();
}

// Closes this archive alone: dependencies keep this bundle as referrer, and its own lists stay
// until the next load resets them. A bundle that never opened returns early and stays LOADED.
void AssetBundleData::Unload() {
    if (!assetbundle) return;
    assetbundle->Unload();
    assetbundle.reset();
    eLoadState = E_LoadState::UNLOAD;
}

// An empty referrer marks direct use. A named one leaves that flag alone, so a bundle in direct
// use stays so when another bundle also needs it.
void AssetBundleData::IncreaseReference(const std::string& strReferrer_) {
    CreateReferenceList();
    if (strReferrer_.empty()) {
        isLoadedByDependencies = false;
        return;
    }
    if (std::find(_listLoadedReference->begin(), _listLoadedReference->end(), strReferrer_) ==
        _listLoadedReference->end())
        _listLoadedReference->push_back(strReferrer_);
}

// Must run before IncreaseReference in a load: it assumes a load by dependency, and an empty
// referrer then turns the flag off.
void AssetBundleData::ReadyReferenceList() {
    CreateReferenceList();
    _listLoadedReference->clear();
    isLoadedByDependencies = true;
}

void AssetBundleData::CreateReferenceList() {
    if (!_listLoadedReference) _listLoadedReference.emplace();
}

std::optional<std::vector<uint8_t>> AssetBundleData::GetAssetBundleByte() const {
    auto owner = loader();
    if (!owner) return std::nullopt;
    return AssetBundleLoaderBase::DecryptFile(
        Utility::UseStringBuilder("{0}/{1}", owner->GetLocalPath(), assetBundleName));
}

// The shared empty list lets this return a valid reference before any referrer list exists.
const std::vector<std::string>& AssetBundleData::loadedReferences() const {
    static const std::vector<std::string> kNone;
    return _listLoadedReference ? *_listLoadedReference : kNone;
}

}  // namespace Velqua
