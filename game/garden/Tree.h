// The coin tree: thirty fruits made once from the fruit template, one per spawn
// position. Fruits whose slot is empty wait hidden in a pool; while the pool holds one, a
// task on the shell grows a new fruit every spawn interval, whether or not the view is
// shown. It also finds the fruits under the finger and applies the boosters to the tree.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "engine/util/Vector.h"

namespace Velqua {

class CoinFruit;

class Tree : public Engine::Component {
public:
    // Scene references: the spawn positions (slot 0 to 29) and the fruits' parent.
    std::vector<Engine::Transform*> _arrSpawnPosition;
    Engine::GameObject* _transCatFlowerParent = nullptr;

    // Makes the fruits, shows the slots that hold one and starts the spawn task. A second
    // call does not make the fruits again.
    void Initialize();
    // Shows every slot whose record holds a fruit (after a start, time away or an advert).
    void SpawnAll();
    void SpawnCatFlower();
    // A random fruit of the pool, moved onto the tree; none when the pool is empty.
    CoinFruit* GetRandomCatFlower();
    CoinFruit* GetCatFlowerByIndex(int nIndex) const;
    // Harvests every fruit on the tree whose hit rectangle holds the screen point.
    void CheckHitCat(Engine::Vector2 vecPosition);
    void ReleaseToPool(CoinFruit* fruit);
    void SpawnRareByIAPBooster(int nTotalCount, bool bBlossomImmedately);
    void BlossomImmediately();
    void RecoveryAllWitherCatFlower(bool bAll);
    bool IsValidGrass() const { return !_listCatFlowerSpawned.empty(); }
    bool IsValidWither() const { return !_listCatFlowerSpawned.empty(); }

    const std::vector<CoinFruit*>& catFlowerPool() const { return _listCatFlowerPool; }
    const std::vector<CoinFruit*>& catFlowerSpawned() const { return _listCatFlowerSpawned; }
    int spawnPassedSec() const { return _nSpawnPassedSec; }
    // Whole seconds until the spawn task grows the next fruit (at least 1).
    int SecondsToNextFruit() const;
    bool isInitialized() const { return _bInitialized; }

protected:
    void OnDestroy() override;

private:
    Engine::Task SpawnRoutine();
    void StopSpawnRoutine();
    // Takes that fruit out of the pool onto the tree; false when it was not in the pool.
    bool TakeFromPool(CoinFruit* fruit);

    std::vector<CoinFruit*> _listCatFlower;  // all thirty, by slot
    std::vector<CoinFruit*> _listCatFlowerPool;
    std::vector<CoinFruit*> _listCatFlowerSpawned;
    int _nSpawnPassedSec = 0;
    bool _bInitialized = false;
    Engine::TaskHandle _spawnRoutine;
};

}  // namespace Velqua
