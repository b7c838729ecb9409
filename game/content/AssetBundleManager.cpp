/*
 * Brings up the text content first and the resource content after it, with fresh loaders on each
 * start. The text loader's coroutine reports back here, and that step makes the resource loader
 * before the caller is told. Stopping drops the caller's callback but keeps the loaders.
 */
#include "game/content/AssetBundleManager.h"

namespace Velqua {

void AssetBundleManager::Initialize(std::function<void()> onComplete_) {
    _onComplete = std::move(onComplete_);
    // The running sequence works on the loader about to be replaced.
    if (_startup.isRunning()) StopCoroutine(_startup);
    _resourceAssets.reset();
    _textAssets = std::make_shared<AssetBundleTextAssets>();
    _textAssets->Initialize();
    _startup = StartCoroutine(_textAssets->SaveAndCheckAssetBundle([this] { OnCompleteTextAssets(); }));
}

void AssetBundleManager::OnCompleteTextAssets() {
    _resourceAssets = std::make_shared<AssetBundleResourceAssets>();
    _resourceAssets->Initialize();
    // Moved out before the call, so a callback that initialises again keeps the new callback it
    // set.
    auto cb = std::move(_onComplete);
    _onComplete = nullptr;
    if (cb) cb();
}

void AssetBundleManager::UnloadAll() {
    if (_textAssets) _textAssets->UnloadAllAssetBundle(true);
    if (_resourceAssets) _resourceAssets->UnloadAllAssetBundle(true);
}

void AssetBundleManager::Term() {
    if (_startup.isRunning()) StopCoroutine(_startup);
    _onComplete = nullptr;
}

}  // namespace Velqua
