// The coin-tree view of the garden: the tree with its fruits, the harvest dragger over
// it, the food countdown, the equipment the player shows, the upgrade panel and the way
// back to the pot. It slides in from the right when shown and out again when left; its
// tasks run on the shell, so the tree grows and the food is watched while it is hidden.
#pragma once

#include <functional>

#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/save/E_Equipment.h"
#include "game/shell/DisplayBehaviour.h"

namespace Velqua {

class CoinTreeStat;
class Food;
class HarvestDragger;
class Tree;

class Farm : public DisplayBehaviour {
public:
    // Scene references.
    HarvestDragger* _harvestDragger = nullptr;
    Tree* _tree = nullptr;
    Engine::GameObject* _transCatBox = nullptr;
    Engine::GameObject* _transCoinEffectPosition = nullptr;
    Food* _food = nullptr;
    Engine::Image* _imageSpeaker = nullptr;
    Engine::Image* _imageWater = nullptr;
    Engine::Image* _imageFence = nullptr;
    Engine::GameObject* _goFood = nullptr;
    Engine::Image* _imageFood = nullptr;
    Engine::GameObject* _goNextFruit = nullptr;
    Engine::Text* _txtNextFruit = nullptr;
    Engine::Text* _textFoodTime = nullptr;
    Engine::GameObject* _goNoFood = nullptr;
    Engine::GameObject* _goFlowerBottle = nullptr;
    Engine::GameObject* _goSpeaker = nullptr;
    Engine::GameObject* _goInfiniteRarePlus = nullptr;
    Engine::Animator* _aniWaterPot = nullptr;
    Engine::Button* _btnMain = nullptr;
    CoinTreeStat* _coinTreeStat = nullptr;
    // The pot view, set by whoever builds the lobby: hidden once the farm has slid in,
    // shown again by the back button.
    DisplayBehaviour* _potView = nullptr;

    // Tuning values of the view.
    float slideDuration = 0.3f;

    Tree* tree() const { return _tree; }
    Engine::GameObject* transCatBox() const { return _transCatBox; }
    Engine::GameObject* transCoinEffectPosition() const { return _transCoinEffectPosition; }
    Food* food() const { return _food; }

    void VelqAwake() override;
    void Initialize();
    void Show() override;
    void OnClickMain();
    // The back key on the coin tree returns to the pot, as the pot button does; false when
    // the tree is not the view in front (hidden, or already sliding back out).
    bool OnBackKey();
    void SetFoodTime();
    // On an empty tree, when the next fruit comes; hidden while fruits hang on it.
    void SetNextFruitTime();
    void SetEquipment(E_Equipment eEquipment);
    void SetActiveSpeaker(int nDisplayLevel);
    void SetInfiniteRarePlus();
    void DelegateDragHarvest(Engine::Vector2 vecPosition);

    bool isSliding() const { return _slide.isPlaying(); }

    // The width of the lobby's rectangle (the design width when there is no lobby).
    static float LobbyWidth();
    // The root's lobby rectangle while a root runs, none otherwise; start-up sets it.
    static inline std::function<Engine::GameObject*()> rootLobbyRect;

protected:
    void OnDestroy() override;

private:
    void SetEquipment(Engine::Image* image, E_Equipment eEquipment);
    Engine::Task CheckRoutine();
    void StopCheckRoutine();

    Engine::TaskHandle _checkRoutine;
    Engine::TweenHandle _slide;
    bool _bLeaving = false;
};

}  // namespace Velqua
