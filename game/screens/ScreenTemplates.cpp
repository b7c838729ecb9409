#include "game/screens/ScreenTemplates.h"

#include <functional>
#include <map>

#include "game/screens/PopupBooster.h"
#include "game/screens/PopupFood.h"
#include "game/screens/PopupFullness.h"
#include "game/screens/PopupHappiness.h"
#include "game/screens/PopupHealth.h"
#include "game/screens/PopupSetting.h"
#include "game/screens/PopupShop.h"
#include "game/screens/PopupTutoBook.h"
#include "game/screens/PopupTutoGardening.h"
#include "game/screens/PopupTutoTip.h"
#include "game/screens/PopupTutoUpgrade.h"
#include "game/screens/PopupUpgrade.h"
#include "game/screens/PopupUpgradeCondition.h"
#include "game/screens/PopupUpgradeSuccess.h"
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
    };
    auto it = showers.find(typeName);
    return it != showers.end() && it->second();
}

}  // namespace Velqua
