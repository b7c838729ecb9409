/*
 * Builds a fixed set of fruit objects once, then moves them between a hidden pool and the list of
 * fruits on the tree. Initialize has to run first: it makes the fruits, shows the slots already
 * filled in the player record and starts a task that ticks once a second. Growth, harvest and the
 * boosters all work on the two lists, and TakeFromPool and ReleaseToPool are the steps that move a
 * fruit from one to the other. The record is looked up again at each use, so no pointer to it is
 * kept here.
 */
#include "game/garden/Tree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/World.h"
#include "game/content/ResourceManager.h"
#include "game/garden/CoinFruit.h"
#include "game/save/UserData.h"
#include "game/shell/Debug.h"
#include "game/shell/GameConfig.h"
#include "game/shell/Utility.h"
#include "game/shell/VelqSDK.h"
#include "game/shell/YieldInstructionCache.h"
#include "game/tables/TableManager.h"

namespace Velqua {

namespace {

// The number is padded to two digits, so 3 gives CoinFruit03. The buffer leaves room for six
// characters after the nine letters, and snprintf cuts anything longer.
std::string FruitName(int nIndex) {
    char name[16];
    std::snprintf(name, sizeof name, "CoinFruit%02d", nIndex);
    return name;
}

bool Contains(const std::vector<CoinFruit*>& list, const CoinFruit* fruit) {
    return std::find(list.begin(), list.end(), fruit) != list.end();
}

}  // namespace

void Tree::Initialize() {
    // Building again would append a second set of fruits to _listCatFlower. The flag is set only
    // at the end of a build, so a call that gave up early can be repeated.
    if (_bInitialized) {
        Debug::LogWarning("Tree.Initialize: the tree is already built");
        SpawnAll();
        return;
    }
    _listCatFlowerPool.clear();
    _listCatFlowerSpawned.clear();
    _nSpawnPassedSec = 0;

    const int count = GameConfig::CAT_FLOWER_MAX_COUNT;
    // The size is tested first, which keeps begin() + count inside the vector. Positions beyond
    // count are ignored, but one null among the first count stops the whole build.
    if (static_cast<int>(_arrSpawnPosition.size()) < count ||
        std::any_of(_arrSpawnPosition.begin(), _arrSpawnPosition.begin() + count,
                    [](const Engine::Transform* t) { return t == nullptr; })) {
        Debug::LogError("Tree.Initialize: " + std::to_string(count) +
                        " spawn positions are needed, the scene has " +
                        std::to_string(_arrSpawnPosition.size()) + "; the tree stays empty");
        return;
    }
    std::shared_ptr<const ResourceTemplate> fruitTemplate =
        ResourceManager::Instance()->Get<CoinFruit>(CoinFruit::TEMPLATE_NAME);
    if (!fruitTemplate) {
        Debug::LogError("Tree.Initialize: no fruit template \"" + std::string(CoinFruit::TEMPLATE_NAME) +
                        "\"; the tree stays empty");
        return;
    }
    Engine::GameObject* parent = _transCatFlowerParent ? _transCatFlowerParent : gameObject();
    _listCatFlower.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        CoinFruit* fruit = nullptr;
        {
            Engine::World::BuildScope scope;
            fruit = fruitTemplate->Instantiate<CoinFruit>(parent);
        }
        // A fruit that could not be made leaves a gap, and the later ones keep their own slot
        // number because SetData takes i. With slot 4 missing, the fruit of slot 5 sits at list
        // position 4.
        if (!fruit) {
            Debug::LogError("Tree.Initialize: the fruit template made no fruit");
            continue;
        }
        fruit->gameObject()->SetName(FruitName(i));
        fruit->gameObject()->SetLayer(parent->layer(), true);
        fruit->SetTree(this);
        _listCatFlower.push_back(fruit);
        fruit->SetData(i, _arrSpawnPosition[static_cast<size_t>(i)]->position().xy());
        fruit->Hide();
    }
    _bInitialized = true;
    SpawnAll();

    // An earlier task is stopped before its handle is overwritten, since without the handle it
    // could no longer be stopped from here.
    StopSpawnRoutine();
    _spawnRoutine = VelqSDK::Instance()->StartRoutine(SpawnRoutine());
}

void Tree::OnDestroy() {
    // The task runs on the shell, which may outlive this tree.
    StopSpawnRoutine();
}

void Tree::StopSpawnRoutine() {
    if (!_spawnRoutine.isRunning()) return;
    if (VelqSDK* sdk = VelqSDK::InstanceIfExists()) sdk->StopRoutine(_spawnRoutine);
    // The handle is cleared even when there was no shell left to ask.
    _spawnRoutine = {};
}

int Tree::SecondsToNextFruit() const {
    const CommonData* record = UserData::Instance().commonData();
    const float interval = record ? record->grassSpawnSec : 0.0f;
    // With an interval of 60 and 12 seconds counted the answer is 48. Without a record, or once
    // the count has reached the interval, the lower bound of 1 applies.
    return std::max(1, static_cast<int>(std::ceil(interval - static_cast<float>(_nSpawnPassedSec))));
}

Engine::Task Tree::SpawnRoutine() {
    while (true) {
        // The count rises only while a fruit waits in the pool, so a full tree freezes it and
        // growth resumes from the same second. With an interval of 60, the 60th counted pass
        // spawns a fruit and SpawnCatFlower sets the count back to 0.
        if (!_listCatFlowerPool.empty()) {
            ++_nSpawnPassedSec;
            const CommonData* record = UserData::Instance().commonData();
            if (record && record->grassSpawnSec <= static_cast<float>(_nSpawnPassedSec)) SpawnCatFlower();
        }
        co_await YieldInstructionCache::WaitForSeconds(1.0f);
    }
}

bool Tree::TakeFromPool(CoinFruit* fruit) {
    auto it = std::find(_listCatFlowerPool.begin(), _listCatFlowerPool.end(), fruit);
    if (it == _listCatFlowerPool.end()) return false;
    _listCatFlowerPool.erase(it);
    if (!Contains(_listCatFlowerSpawned, fruit)) _listCatFlowerSpawned.push_back(fruit);
    return true;
}

// This only adds fruits: one that already hangs on the tree is left as it is, even if its slot has
// become empty in the record.
void Tree::SpawnAll() {
    const CommonData* record = UserData::Instance().commonData();
    if (!record) return;
    for (CoinFruit* fruit : _listCatFlower) {
        const CatFlowerData* slot = fruit->data();
        if (!slot || !slot->spawned) continue;
        // A fruit outside the pool already hangs on the tree.
        if (!TakeFromPool(fruit)) continue;
        fruit->SpawnInit();
    }
}

void Tree::SpawnCatFlower() {
    // The count restarts even when the pool turns out to be empty, so a call from outside the task
    // also begins a new interval.
    _nSpawnPassedSec = 0;
    if (CoinFruit* fruit = GetRandomCatFlower()) fruit->Spawn();
}

CoinFruit* Tree::GetRandomCatFlower() {
    if (_listCatFlowerPool.empty()) return nullptr;
    // The shuffle reorders the pool itself, so nothing may depend on the order of that list.
    Utility::ShuffleList(_listCatFlowerPool);
    CoinFruit* fruit = _listCatFlowerPool.front();
    TakeFromPool(fruit);
    return fruit;
}

CoinFruit* Tree::GetCatFlowerByIndex(int nIndex) const {
    // The list is searched by index() because a fruit that failed to build makes list position and
    // slot number differ.
    for (CoinFruit* fruit : _listCatFlower)
        if (fruit->index() == nIndex) return fruit;
    return nullptr;
}

void Tree::CheckHitCat(Engine::Vector2 vecPosition) {
    // Hits are gathered first: a harvest takes its fruit off the list being walked. Most
    // points of a drag hit nothing, and then nothing is allocated.
    std::vector<CoinFruit*> hits;
    for (CoinFruit* fruit : _listCatFlowerSpawned)
        if (fruit->IsHit(vecPosition)) hits.push_back(fruit);
    for (CoinFruit* fruit : hits) fruit->Harvest();
}

// A repeated call changes nothing: the erase finds no entry and the test keeps a second copy out
// of the pool. With two copies, the same fruit could be drawn again while it already hangs on the
// tree.
void Tree::ReleaseToPool(CoinFruit* fruit) {
    if (!fruit) return;
    std::erase(_listCatFlowerSpawned, fruit);
    if (!Contains(_listCatFlowerPool, fruit)) _listCatFlowerPool.push_back(fruit);
}

// Works in two rounds: pooled fruits are spawned first, then what is left goes to blossomed fruits
// on the tree, whose cat is replaced. With 5 asked and 3 in the pool, the first round makes 3 and
// the second changes at most 2; a remainder after that is dropped.
void Tree::SpawnRareByIAPBooster(int nTotalCount, bool bBlossomImmedately) {
    Table_Cat* cats = TableManager::InstanceIfExists() ? TableManager::Instance()->GetCat() : nullptr;
    if (!cats) {
        Debug::LogError("Tree.SpawnRareByIAPBooster: the cat table is not loaded");
        return;
    }
    int left = nTotalCount;
    // The size is read once because each pass shrinks the pool. Compared with the live size, a
    // pool of 4 would end the loop after 2 fruits.
    const size_t free = _listCatFlowerPool.size();
    for (size_t i = 0; i < free && left > 0; ++i) {
        // The cat is drawn before a fruit is taken, so an empty id ends the call without leaving
        // an unspawned fruit on the tree's list.
        std::string catId = cats->GetRandomCatExclude1_2();
        if (catId.empty()) return;  // no rare cat for this equipment; logged by the table
        CoinFruit* fruit = GetRandomCatFlower();
        if (!fruit) break;
        fruit->SpawnByBooster(catId, bBlossomImmedately);
        --left;
    }
    if (left <= 0) return;
    // The walk uses a copy, so a fruit that leaves the list during its own update does not disturb
    // it.
    std::vector<CoinFruit*> onTree = _listCatFlowerSpawned;
    for (CoinFruit* fruit : onTree) {
        if (left <= 0) break;
        if (fruit->eState() != CoinFruit::E_State::BLOSSOM) continue;
        std::string catId = cats->GetRandomCatExclude1_2();
        if (catId.empty()) return;
        fruit->ChangeCatId(catId);
        if (bBlossomImmedately) {
            fruit->Show();
            fruit->SetGoalTimeCurrent();
            // The fruit is already in BLOSSOM here, so NONE comes in between to make the next call
            // a real change of state.
            fruit->SetState(CoinFruit::E_State::NONE);
            fruit->SetState(CoinFruit::E_State::BLOSSOM);
        }
        --left;
    }
}

void Tree::BlossomImmediately() {
    int n = 0;
    const TableManager* tables = TableManager::InstanceIfExists();
    if (const Table_ItemRow* row = tables ? tables->GetItemRow("BoosterSpeed") : nullptr)
        n = row->value;
    else
        Debug::LogError("Tree.BlossomImmediately: no item row \"BoosterSpeed\"; one fruit is treated");
    // The booster is already paid for: it treats at least one fruit.
    const size_t count = std::min(static_cast<size_t>(std::max(n, 1)), _listCatFlowerSpawned.size());
    // A row value of 10 with 4 fruits on the tree treats 4, and an empty tree treats none. The
    // list is walked in place with count fixed beforehand, so the calls in the loop must not
    // shorten it.
    for (size_t i = 0; i < count; ++i) {
        CoinFruit* fruit = _listCatFlowerSpawned[i];
        fruit->SetGoalTimeCurrent();
        fruit->SetState(CoinFruit::E_State::BLOSSOM);
    }
}

void Tree::RecoveryAllWitherCatFlower(bool bAll) {
    std::vector<CoinFruit*> onTree = _listCatFlowerSpawned;
    for (CoinFruit* fruit : onTree) {
        if (!fruit->isWither()) continue;
        fruit->Recovery();
        // With bAll false, only the first withered fruit in list order is recovered.
        if (!bAll) break;
    }
}

}  // namespace Velqua
