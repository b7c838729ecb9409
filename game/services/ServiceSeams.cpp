/*
 * Connects the services to the cover, music, popup and store singletons, so that callers need only
 * strings and callbacks. Cover names pass through CoverKeyOf, which maps them to the cover
 * manager's own keys; the other functions forward straight to their singleton.
 */
#include "game/services/ServiceSeams.h"

#include <map>

#include "game/services/InAppPurchaser.h"
#include "game/shell/Debug.h"
#include "game/sound/SoundManager.h"
#include "game/ui/CoverManager.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"

namespace Velqua::ServiceSeams {

namespace {

// The cover keys the services use, by the names they give them.
bool CoverKeyOf(const std::string& name, CoverManager::E_Type& out) {
    static const std::map<std::string, CoverManager::E_Type> keys = {
        {"AD", CoverManager::E_Type::AD},
        {"PURCHASE_INITIALIZE", CoverManager::E_Type::PURCHASE_INITIALIZE},
        {"IN_APP_PURCHASE", CoverManager::E_Type::IN_APP_PURCHASE},
        {"IN_APP_PURCHASE_CONSUME", CoverManager::E_Type::IN_APP_PURCHASE_CONSUME},
    };
    auto it = keys.find(name);
    // An unknown name is logged and leaves out unassigned, so callers may read it only after a
    // true result.
    if (it == keys.end()) {
        Debug::LogError("No cover key named " + name);
        return false;
    }
    out = it->second;
    return true;
}

}  // namespace

void ShowCoverImmediately(const std::string& key) {
    CoverManager::E_Type type;
    if (CoverKeyOf(key, type)) CoverManager::Instance()->ShowImmediately(type, true);
}

void HideCover(const std::string& key) {
    CoverManager::E_Type type;
    if (!CoverKeyOf(key, type)) return;
    // Hiding uses InstanceIfExists, since without a cover manager there is no cover to take down.
    if (CoverManager* cover = CoverManager::InstanceIfExists()) cover->Hide(type);
}

void PauseMusic() {
    SoundManager::Instance()->bgm()->Pause();
}
void ResumeMusic() {
    SoundManager::Instance()->bgm()->Resume();
}

void ShowMessage(const std::string& stringId) {
    // If the popup manager returns no popup, the message is dropped.
    if (PopupCommon* popup = PopupManager::Instance()->Show<PopupCommon>())
        popup->OneButtonWithStringtable(stringId);
}

void InitializeStore(std::function<void()> onInitialized,
                     std::function<void(const std::string& productId)> onPurchaseCompleted) {
    InAppPurchaser::Instance()->Initialize(std::move(onInitialized), std::move(onPurchaseCompleted), true);
}

}  // namespace Velqua::ServiceSeams
