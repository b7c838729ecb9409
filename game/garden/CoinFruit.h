// One fruit of the coin tree: a cat face hanging at one of the thirty spawn positions and
// bound to that slot's fruit record. The record is what is saved (whether the slot holds
// a fruit, which cat, its blossom and wither times); the fruit object shows it, waits in
// the tree's pool while the slot is empty and turns a hit of the finger into a harvest.
// It draws the face of its own cat, with a golden glow behind the rare ones; the cat book
// uses the same drawing for its entries.
#pragma once

#include <string>

#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "game/save/CatFlowerData.h"
#include "game/shell/DisplayBehaviour.h"

namespace Velqua {

class CommonData;
class Tree;

class CoinFruit : public TransformBehaviour {
public:
    enum class E_State { NONE = 0, BLOSSOM = 1, HARVESTING = 2 };

    // The template every fruit is made from.
    static constexpr const char* TEMPLATE_NAME = "CoinFruit";
    // Adds the fruit's template to the resource manager's built-in list (once); it has to
    // run before the manager is first made.
    static void RegisterTemplate();
    static CoinFruit* BuildTemplate(Engine::GameObject* parent);

    // Scene references of the template.
    Engine::GameObject* _goDefault = nullptr;
    Engine::Image* _imageFace = nullptr;
    Engine::Image* _imageBody = nullptr;  // the template draws faces only: none
    Engine::GameObject* _goLock = nullptr;
    Engine::Image* _imageFaceLock = nullptr;
    Engine::Image* _imageBodyLock = nullptr;  // none, as _imageBody
    Engine::GameObject* _goShadow = nullptr;
    Engine::Transform* _rectTrans = nullptr;
    // The glow behind a rare cat's face.
    Engine::GameObject* _goRare = nullptr;

    // Cats of this rarity or more wear the glow.
    static constexpr int RARE_RARITY = 2;
    static bool IsRareCat(const std::string& strCatId);

    void VelqAwake() override;

    // The tree whose pool the fruit goes back to when it is hidden.
    void SetTree(Tree* tree);
    // Places the fruit at its spawn position (world) and works out its hit rectangle on
    // the screen through the UI camera.
    void SetData(int nIndex, Engine::Vector2 vec);
    // Whether the screen point (design pixels, y down) lies in the hit rectangle, edges included.
    bool IsHit(Engine::Vector2 vec) const;
    void Harvest();
    // Shows the fruit when its record holds one (after a start or time away).
    void SpawnInit();
    // Grows a new fruit in this slot now, its cat drawn by the rarity rules.
    void Spawn();
    // Grows a fruit of the given cat, ready now or after the usual growth time.
    void SpawnByBooster(const std::string& strCatId, bool bBlossomImmedately);
    void SetGoalTimeCurrent();
    void Show() override;
    void Hide() override;
    // Draws the fruit as the cat book's picture of that cat: its face, or its dark
    // silhouette while still locked.
    void ShowInCatBook(const std::string& strId, bool bLock);
    // Fruits neither wither nor grow grass here: these three all mean "on the tree".
    void Blossom() { SetState(E_State::BLOSSOM); }
    void Wither() { SetState(E_State::BLOSSOM); }
    void Grass() { SetState(E_State::BLOSSOM); }
    void SetState(E_State eState) { _eState = eState; }
    void ChangeCatId(const std::string& strCatId);
    void Recovery();

    int index() const { return _nIndex; }
    E_State eState() const { return _eState; }
    bool isWither() const { return false; }
    bool isNormalCat() const { return true; }
    bool checkSec() const { return _bCheckSec; }
    // The cat of the last harvest.
    const std::string& strCatId() const { return _strCatId; }
    Engine::Vector3 originalPosition() const { return _vecOriginal; }
    // The hit rectangle in screen pixels.
    Engine::Rect hitRect() const {
        return {_nPosiMinX, _nPosiMinY, _nPosiMaxX - _nPosiMinX, _nPosiMaxY - _nPosiMinY};
    }
    // The slot's record in the current player record; none without a record or slot.
    CatFlowerData* data() const;

protected:
    void Update() override;

private:
    static CommonData* Record();
    // Draws the cat's face on the normal look, the locked look and the shadow, and the
    // glow when it is rare and not locked. An empty id keeps the pictures as they are.
    void SetCatSprite(const std::string& strCatId, bool bLock);

    Engine::Handle<Tree> _tree;
    int _nIndex = -1;
    Engine::Vector3 _vecOriginal{};
    float _nPosiMinX = 0, _nPosiMaxX = 0, _nPosiMinY = 0, _nPosiMaxY = 0;
    bool _bCheckSec = false;
    float _nSeconds = 0;
    E_State _eState = E_State::NONE;
    std::string _strCatId;
    int _nDragCount = 0;
    int _nValidDragTotalCount = 1;
};

}  // namespace Velqua
