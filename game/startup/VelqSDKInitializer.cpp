/*
 * Runs start-up as a chain of callbacks: Initialize stores the final action, SetCDNServer starts
 * the bundles, OnAssetBundleInitialize loads the tables and OnLoadTable calls the action. The
 * callbacks hold a bare this, so the initializer must outlive the chain.
 */
#include "game/startup/VelqSDKInitializer.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Time.h"
#include "game/content/AssetBundleManager.h"
#include "game/content/TextAsset.h"
#include "game/shell/GameConfig.h"
#include "game/shell/SceneLoader.h"
#include "game/shell/TextAssetSource.h"
#include "game/tables/FontManager.h"
#include "game/tables/LocalizationManager.h"
#include "game/tables/TableManager.h"

namespace Velqua {

void VelqSDKInitializer::Initialize(std::function<void()> onComplete) {
    Engine::Time::SetFixedDeltaTime(GameConfig::fixedDeltaTime);
    SceneLoader().LoadAll();
    LocalizationManager::Instance().Initialize();
    FontManager::Instance()->SetFont();
    _onComplete = std::move(onComplete);
    SetCDNServer();
}

void VelqSDKInitializer::SetCDNServer() {
    // The reader is installed before the bundles and tables load, since table text is read through
    // it.
    ServeTextAssetsFromBundles();
    AssetBundleManager::Instance()->Initialize([this] { OnAssetBundleInitialize(); });
}

void VelqSDKInitializer::OnAssetBundleInitialize() {
    TableManager::Instance()->LoadAllData([this] { OnLoadTable(); });
}

void VelqSDKInitializer::OnLoadTable() {
    Engine::Time::SetTargetFrameRate(60);
    // The action is moved out and the member cleared before the call, so it runs once and may
    // itself call Initialize without losing the action stored there.
    auto cb = std::move(_onComplete);
    _onComplete = nullptr;
    if (cb) cb();
}

void VelqSDKInitializer::ServeTextAssetsFromBundles() {
    TextAssetSource::Set(
        [](const std::string& assetName) -> std::optional<std::string> {
            // The manager is looked up on each read and not created by it; a missing manager,
            // loader or asset gives nullopt.
            AssetBundleManager* manager = AssetBundleManager::InstanceIfExists();
            AssetBundleTextAssets* loader = manager ? manager->textAssets() : nullptr;
            if (!loader) return std::nullopt;
            std::shared_ptr<TextAsset> asset =
                loader->GetAssetFromAssetBundle<TextAsset>(assetName, true, true);
            if (!asset) return std::nullopt;
            return asset->text();
        },
        [](const std::string&) {
            // The reader holds only a copy of the text; the asset object is already gone.
            // The loader is not told, so text bundles stay open until UnloadAll.
        });
}

}  // namespace Velqua
