// The one place gameplay offers a tutorial step, at the moments a first-time player would
// need one. The offer made when the player first enters the garden starts the first-run
// guide (once per player); every other offer is declined, and the how-to pages are
// reached from the settings.
#pragma once

namespace Velqua {

class TutorialManager {
public:
    enum class E_Type {
        HARVEST_POPUP = 0,
        FOOD_UI_ARROW = 1,
        FOOD_ARROW = 2,
        GRASS_ARROW = 3,
        CAT_BOOK_UI = 4,
        UPGRADE_UI = 5,
        MEDAL_FIRST_GET = 6,
    };
    // Whether a step ran.
    static bool CheckAndExecute(E_Type eType);
    static bool IsAvailable(E_Type eType);
};

// The base of lobby tutorial items; nothing derives from it.
class LobbyTutorialItemBase {};

}  // namespace Velqua
