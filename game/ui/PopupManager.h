// The game's popup registry (see PopupSceneSingleton) and the back key's way into it:
// the top popup gets the key, and with no popup open the game asks whether to quit.
#pragma once

#include "game/ui/AbstractPopup.h"
#include "game/ui/PopupSceneSingleton.h"

namespace Velqua {

class PopupManager : public PopupSceneSingleton<PopupManager, AbstractPopup> {
public:
    // Hands the back key to the top popup; false when no popup is open to take it.
    bool OfferBackKey();
};

}  // namespace Velqua
