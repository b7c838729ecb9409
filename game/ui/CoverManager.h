// The input cover: a full-screen layer above every popup that swallows touches while at
// least one caller holds it (a popup animating, a purchase, an advert, a server request),
// with a loading icon that callers switch on at once or after a delay. Each caller holds
// it with its own key and releases only that key.
#pragma once

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/tasks/Task.h"
#include "game/shell/SceneSingleton.h"
#include "game/ui/CoverKey.h"

namespace Velqua {

class CoverManager : public SceneSingleton<CoverManager> {
public:
    enum class E_Type {
        POPUP_ANIMATION = 0,
        PURCHASE_INITIALIZE = 1,
        IN_APP_PURCHASE = 2,
        IN_APP_PURCHASE_CONSUME = 3,
        AD = 4
    };

    // Drawn above the popups (whose canvas keeps the default order).
    static constexpr int SORTING_ORDER = 1000;

    void VelqAwake() override;

    void ShowImmediately(CoverKey key, bool bImageOn);
    // Blocks at once; the icon comes only if the key is still held after the delay.
    void ShowDelay(CoverKey key, bool bImageOn, float nDelaySeconds);
    // Releases one key; the cover goes when none is left. A key not held changes nothing.
    void Hide(CoverKey key);
    void HideAll();
    // Turns the icon on; it goes off only with the whole cover.
    void SetShowImage(bool bShow);
    bool IsShowInHierarchy() const;

    bool IsHeld(CoverKey key) const;
    size_t heldCount() const { return _listCallee.size(); }
    bool isIconShown() const { return goIcon && goIcon->activeSelf(); }

    // Scene references; built by the cover itself when the scene sets none.
    Engine::GameObject* goBlackBg = nullptr;
    Engine::GameObject* goIcon = nullptr;

private:
    void Add(CoverKey key);
    void Activate();
    void Deactivate();
    Engine::Task DoLoadingRoutine(CoverKey key, bool bImageOn, float nDelaySeconds);

    std::vector<CoverKey> _listCallee;
};

}  // namespace Velqua
