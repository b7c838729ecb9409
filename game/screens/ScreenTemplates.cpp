#include "game/screens/ScreenTemplates.h"

#include <functional>
#include <map>

#include "game/screens/PopupBooster.h"
#include "game/screens/PopupFood.h"
#include "game/screens/PopupCatBook.h"
#include "game/screens/PopupCatBookCondition.h"
#include "game/screens/PopupCatBookInfo.h"
#include "game/screens/PopupCatBookUndiscovered.h"
#include "game/screens/PopupCatPotBook.h"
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
#include "game/screens/PopupUpgrade.h"
#include "game/screens/PopupUpgradeCondition.h"
#include "game/screens/PopupUpgradeSuccess.h"
#include "game/screens/PopupUnlockEquipment.h"
#include "game/ui/PopupManager.h"
#include "game/ui/PopupTemplates.h"

namespace Velqua {

void RegisterScreenPopupTemplates() {
    PopupTemplates::Register("PopupHappiness", &ScreenTemplates::BuildPopupHappiness);
    PopupTemplates::Register("PopupFullness", &ScreenTemplates::BuildPopupFullness);
    PopupTemplates::Register("PopupHealth", &ScreenTemplates::BuildPopupHealth);
    PopupTemplates::Register("PopupSetting", &ScreenTemplates::BuildPopupSetting);
    PopupTemplates::Register("PopupTutoGardening", &ScreenTemplates::BuildPopupTutoGardening);
    PopupTemplates::Register("PopupTutoUpgrade", &ScreenTemplates::BuildPopupTutoUpgrade);
    PopupTemplates::Register("PopupTutoBook", &ScreenTemplates::BuildPopupTutoBook);
    PopupTemplates::Register("PopupTutoTip", &ScreenTemplates::BuildPopupTutoTip);
    PopupTemplates::Register("PopupShop", &ScreenTemplates::BuildPopupShop);
    PopupTemplates::Register("PopupUpgrade", &ScreenTemplates::BuildPopupUpgrade);
    PopupTemplates::Register("PopupUpgradeCondition", &ScreenTemplates::BuildPopupUpgradeCondition);
    PopupTemplates::Register("PopupUpgradeSuccess", &ScreenTemplates::BuildPopupUpgradeSuccess);
    PopupTemplates::Register("PopupBooster", &ScreenTemplates::BuildPopupBooster);
    PopupTemplates::Register("PopupFood", &ScreenTemplates::BuildPopupFood);
    PopupTemplates::Register("PopupCatBook", &ScreenTemplates::BuildPopupCatBook);
    PopupTemplates::Register("PopupCatBookCondition", &ScreenTemplates::BuildPopupCatBookCondition);
    PopupTemplates::Register("PopupCatBookInfo", &ScreenTemplates::BuildPopupCatBookInfo);
    PopupTemplates::Register("PopupCatBookUndiscovered", &ScreenTemplates::BuildPopupCatBookUndiscovered);
    PopupTemplates::Register("PopupCatPotBook", &ScreenTemplates::BuildPopupCatPotBook);
    PopupTemplates::Register("PopupNewFind", &ScreenTemplates::BuildPopupNewFind);
    PopupTemplates::Register("PopupMedalGet", &ScreenTemplates::BuildPopupMedalGet);
    PopupTemplates::Register("PopupUnlockEquipment", &ScreenTemplates::BuildPopupUnlockEquipment);
}

namespace {

template <class P>
std::pair<const std::string, std::function<bool()>> Shower(const char* name) {
    return {name, [] { return PopupManager::Instance()->Show<P>() != nullptr; }};
}

}  // namespace

bool ShowScreenPopup(const std::string& typeName) {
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
    return it != showers.end() && it->second();
}

}  // namespace Velqua
