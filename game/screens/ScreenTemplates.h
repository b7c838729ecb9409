// The object templates of the game screens' popups, registered with the popup templates
// by the popups' type names: the three stat popups, the settings, the four how-to
// books, the two cat books with their popups and the notices of the lobby's queue. Each builder makes the
// whole tree, inactive, under the given parent.
#pragma once

#include <string>

#include "engine/scene/GameObject.h"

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
