// The pot view, the game's main screen: the growing cat, its height and best height, the
// time left in the growth step or the harvest button, the pot's advert that shortens the
// step, and the buttons to the coin tree, the shop and the pot's cat book. It starts a
// growing cycle or asks for a seed, and plays the harvest sequence that ends in the
// result screen.
#pragma once

#include <functional>

#include "engine/tasks/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/shell/DisplayBehaviour.h"

namespace Velqua {

class CatFlower;
class CatFlowerState;

class FarmFlowerPot : public DisplayBehaviour {
public:
    // Whether the root's title screen is still up; start-up sets it. While it is, the seed
    // choice waits for the player to press start.
    static inline std::function<bool()> titleScreenUp;

    void VelqAwake() override;

    void Initialize();
    // bResume: the game in the record goes on (a planted seed keeps its timer).
    void StartGame(bool bResume = false);
    void Show() override;
    void SetTallText();
    void SetBestTall();
    void CheckRoutine();
    void AdButtonInteractable(bool on);
    void SetButtonsActive(bool on);
    Velqua::CatFlower* CatFlower() const { return _catFlower; }
    Velqua::CatFlowerState* CatFlowerState() const { return _catFlowerState; }

    // Button handlers (public for tests).
    void OnClickHarvest();
    void OnClickAd();
    void OnRewardAD();
    void OnClickCoinTree();
    void OnClickShop();
    void OnClickCollection();

    // Scene references.
    Velqua::CatFlower* _catFlower = nullptr;
    Velqua::CatFlowerState* _catFlowerState = nullptr;
    Engine::Button* _btnCoinTree = nullptr;
    Engine::Text* _txtTall = nullptr;
    Engine::Text* _txtBest = nullptr;
    Engine::Button* _btnAd = nullptr;
    Engine::Text* _txtAd = nullptr;
    Engine::GameObject* _goGrowStateWaiting = nullptr;
    Engine::Text* _txtWaiting = nullptr;
    Engine::GameObject* _goGrowStateHarvest = nullptr;
    Engine::Button* _btnHarvest = nullptr;
    Engine::GameObject* _goButtons = nullptr;
    Engine::Button* _btnShop = nullptr;
    Engine::Button* _btnCollection = nullptr;
    // The coin tree view the coin-tree button opens.
    DisplayBehaviour* _farm = nullptr;

private:
    static bool TitleScreenUp();
    Engine::Task AskSeedAfterTitle();
    void AskSeed();
    Engine::Task HarvestRoutine();
    Engine::TaskHandle _askSeed;
    void ShowHarvest();
};

}  // namespace Velqua
