// The object templates of the game screens' popups, registered with the popup templates
// by the popups' type names: the three stat popups, the settings, the four how-to
// books, the upgrade screens, the boosters and the food, the two cat books with their
// popups and the notices of the lobby's queue. Each builder makes the whole tree, inactive,
// under the given parent.
#pragma once

#include <string>

#include "engine/scene/GameObject.h"

namespace Velqua {
class BoosterElement;
}

namespace Velqua {

void RegisterScreenPopupTemplates();
// Shows the screen popup of that type name through the registry (the driver's previews);
// false for a name that is not one of them.
bool ShowScreenPopup(const std::string& typeName);

struct ScreenTemplates {
    static Engine::GameObject* BuildPopupHappiness(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupFullness(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupHealth(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupSetting(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupTutoGardening(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupTutoUpgrade(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupTutoBook(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupTutoTip(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupShop(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupUpgrade(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupUpgradeCondition(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupUpgradeSuccess(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupBooster(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupFood(Engine::GameObject* parent);
    // One offer row of the booster popup at height y, or none for an offer that does not exist.
    static BoosterElement* BuildBoosterRow(Engine::GameObject* root, bool isPurchase, int index, float y);
    static Engine::GameObject* BuildPopupCatBook(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupCatBookCondition(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupCatBookInfo(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupCatBookUndiscovered(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupCatPotBook(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupNewFind(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupMedalGet(Engine::GameObject* parent);
    static Engine::GameObject* BuildPopupUnlockEquipment(Engine::GameObject* parent);
};

}  // namespace Velqua
