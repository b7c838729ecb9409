/*
 * Offers the back key to the current popup; while that popup is on screen the key counts as used,
 * even if the popup ignores it.
 */
#include "game/ui/PopupManager.h"

namespace Velqua {

bool PopupManager::OfferBackKey() {
    AbstractPopup* top = currentPopup();
    if (!top || !top->gameObject()->activeInHierarchy()) return false;
    if (top->isApplyAndroidBackButton()) top->AndroidBackButton();
    return true;
}

}  // namespace Velqua
