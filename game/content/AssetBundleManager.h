// Owns the two content loaders: the text loader, brought up during start-up (copy, check,
// name table), and the resource loader, made once the text content is ready. Everyone
// reads content through textAssets() and resourceAssets(); a soft restart unloads both.
#pragma once

#include <functional>
#include <memory>

#include "engine/tasks/Task.h"
#include "game/content/AssetBundleResourceAssets.h"
#include "game/content/AssetBundleTextAssets.h"
#include "game/shell/SceneSingleton.h"

namespace Velqua {

class AssetBundleManager : public SceneSingleton<AssetBundleManager> {
public:
    // Replaces both loaders, starts the text loader's start-up sequence and calls
    // onComplete_ once the text content is ready.
    void Initialize(std::function<void()> onComplete_);
    void OnCompleteTextAssets();
    void UnloadAll();

    // None before Initialize (text) or before the text content is ready (resources).
    AssetBundleTextAssets* textAssets() const { return _textAssets.get(); }
    AssetBundleResourceAssets* resourceAssets() const { return _resourceAssets.get(); }

    void Term() override;

private:
    std::function<void()> _onComplete;
    std::shared_ptr<AssetBundleTextAssets> _textAssets;
    std::shared_ptr<AssetBundleResourceAssets> _resourceAssets;
    Engine::TaskHandle _startup;
};

}  // namespace Velqua
