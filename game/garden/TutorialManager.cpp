/*
 * Declines every offer but HARVEST_POPUP, which passes only while a guide object exists and is not
 * done, and then begins the guide.
 */
#include "game/garden/TutorialManager.h"

#include "game/garden/FirstRunGuide.h"

namespace Velqua {

bool TutorialManager::IsAvailable(E_Type eType) {
    return eType == E_Type::HARVEST_POPUP && FirstRunGuide::InstanceIfExists() && !FirstRunGuide::IsDone();
}

bool TutorialManager::CheckAndExecute(E_Type eType) {
    if (!IsAvailable(eType)) return false;
    return FirstRunGuide::InstanceIfExists()->Begin();
}

}  // namespace Velqua
