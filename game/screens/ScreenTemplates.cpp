/*
 * Ties the popups' type names to code in two ways. RegisterScreenPopupTemplates hands each name
 * with its builder to the ResourceManager, and ShowScreenPopup maps the same names to calls of
 * PopupManager::Show for the matching type. The two lists hold the same 22 names and are kept in
 * step by hand: a popup left out of the second cannot be shown by name, even with its template
 * registered.
 */
#include "game/screens/ScreenTemplates.h"

#include <functional>
#include <map>

#include "game/content/ResourceManager.h"
#include "game/screens/PopupBooster.h"
#include "game/screens/PopupCatBook.h"
#include "game/screens/PopupCatBookCondition.h"
#include "game/screens/PopupCatBookInfo.h"
#include "game/screens/PopupCatBookUndiscovered.h"
#include "game/screens/PopupCatPotBook.h"
#include "game/screens/PopupFood.h"
#include "game/screens/PopupFullness.h"
#include "game/screens/PopupHappiness.h"
#include "game/screens/PopupHealth.h"
#include "game/screens/PopupMedalGet.h"
#include "game/screens/PopupNewFind.h"
#include "game/screens/PopupSetting.h"
#include "game/screens/PopupShop.h"
#include "game/screens/PopupTutoBook.h"
#include "game/screens/PopupTutoGardening.h"
#include "game/screens/PopupTutoTip.h"
#include "game/screens/PopupTutoUpgrade.h"
#include "game/screens/PopupUnlockEquipment.h"
#include "game/screens/PopupUpgrade.h"
#include "game/screens/PopupUpgradeCondition.h"
#include "game/screens/PopupUpgradeSuccess.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

// The builders are passed by address, not called here.
void RegisterScreenPopupTemplates() {
    // Each name is a plain string that the compiler does not check against the popup class or the
    // builder, so a misspelt one still compiles. It must equal the class name, which
    // ShowScreenPopup and the templates' roots use too.
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupHappiness", &ScreenTemplates::BuildPopupHappiness));
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupFullness", &ScreenTemplates::BuildPopupFullness));
    ResourceManager::RegisterBuiltInOnce(ResourceTemplate("PopupHealth", &ScreenTemplates::BuildPopupHealth));
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupSetting", &ScreenTemplates::BuildPopupSetting));
    // The gardening, upgrade and tip books are empty subclasses of PopupTutoBook; a type of its
    // own is what lets each have its own name, builder and pages.
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupTutoGardening", &ScreenTemplates::BuildPopupTutoGardening));
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupTutoUpgrade", &ScreenTemplates::BuildPopupTutoUpgrade));
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupTutoBook", &ScreenTemplates::BuildPopupTutoBook));
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupTutoTip", &ScreenTemplates::BuildPopupTutoTip));
    ResourceManager::RegisterBuiltInOnce(ResourceTemplate("PopupShop", &ScreenTemplates::BuildPopupShop));
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupUpgrade", &ScreenTemplates::BuildPopupUpgrade));
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupUpgradeCondition", &ScreenTemplates::BuildPopupUpgradeCondition));
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupUpgradeSuccess", &ScreenTemplates::BuildPopupUpgradeSuccess));
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupBooster", &ScreenTemplates::BuildPopupBooster));
    ResourceManager::RegisterBuiltInOnce(ResourceTemplate("PopupFood", &ScreenTemplates::BuildPopupFood));
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupCatBook", &ScreenTemplates::BuildPopupCatBook));
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupCatBookCondition", &ScreenTemplates::BuildPopupCatBookCondition));
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupCatBookInfo", &ScreenTemplates::BuildPopupCatBookInfo));
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupCatBookUndiscovered", &ScreenTemplates::BuildPopupCatBookUndiscovered));
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupCatPotBook", &ScreenTemplates::BuildPopupCatPotBook));
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupNewFind", &ScreenTemplates::BuildPopupNewFind));
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupMedalGet", &ScreenTemplates::BuildPopupMedalGet));
    ResourceManager::RegisterBuiltInOnce(
        ResourceTemplate("PopupUnlockEquipment", &ScreenTemplates::BuildPopupUnlockEquipment));
}

namespace {

// A string cannot choose a template argument at run time, so each use of this makes one table
// entry that pairs a name with a function already fixed to one type.
template <class P>
std::pair<const std::string, std::function<bool()>> Shower(const char* name) {
    // The lambda captures nothing, as P is part of its type. It turns the popup pointer into a
    // plain yes or no.
    return {name, [] { return PopupManager::Instance()->Show<P>() != nullptr; }};
}

}  // namespace

// Shows the popup without passing any data: PopupUpgradeCondition takes its cat id, and
// PopupUpgradeSuccess its piece and level, from SetData, which is not called here.
bool ShowScreenPopup(const std::string& typeName) {
    // Built on the first call and kept for the rest of the program, so later calls only look the
    // name up.
    static const std::map<std::string, std::function<bool()>> showers = {
        Shower<PopupHappiness>("PopupHappiness"),
        Shower<PopupFullness>("PopupFullness"),
        Shower<PopupHealth>("PopupHealth"),
        Shower<PopupSetting>("PopupSetting"),
        Shower<PopupTutoGardening>("PopupTutoGardening"),
        Shower<PopupTutoUpgrade>("PopupTutoUpgrade"),
        Shower<PopupTutoBook>("PopupTutoBook"),
        Shower<PopupTutoTip>("PopupTutoTip"),
        Shower<PopupShop>("PopupShop"),
        Shower<PopupUpgrade>("PopupUpgrade"),
        Shower<PopupUpgradeCondition>("PopupUpgradeCondition"),
        Shower<PopupUpgradeSuccess>("PopupUpgradeSuccess"),
        Shower<PopupBooster>("PopupBooster"),
        Shower<PopupFood>("PopupFood"),
        Shower<PopupCatBook>("PopupCatBook"),
        Shower<PopupCatBookCondition>("PopupCatBookCondition"),
        Shower<PopupCatBookInfo>("PopupCatBookInfo"),
        Shower<PopupCatBookUndiscovered>("PopupCatBookUndiscovered"),
        Shower<PopupCatPotBook>("PopupCatPotBook"),
        Shower<PopupNewFind>("PopupNewFind"),
        Shower<PopupMedalGet>("PopupMedalGet"),
        Shower<PopupUnlockEquipment>("PopupUnlockEquipment"),
    };
    auto it = showers.find(typeName);
    // The name must match exactly, case included; an unknown or empty one gives false and shows
    // nothing. A known one also gives false when Show returns null.
    return it != showers.end() && it->second();
}

}  // namespace Velqua
