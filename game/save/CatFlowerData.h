// One fruit slot of the coin tree: when its fruit blossoms (standard seconds), how long
// the blossomed fruit lasts before it withers, and which cat it shows. Spawning applies
// the water bonus (a shorter growth) and the fence bonus (a longer blossom) and draws
// the cat by the rarity rules of the player record.
#pragma once

#include <string>

namespace Velqua {

class CommonData;

class CatFlowerData {
public:
    void Reset();
    void Spawn();
    void Spawn(int nCurrentTime);
    void Spawn(int nCurrentTime, CommonData& owner);
    void SpawnCheat(const std::string& strCatId);
    void SpawnCheat(const std::string& strCatId, const CommonData& owner);
    void SetWitherRemainTime();
    void CalcWitherBuff();
    void CalcWitherBuff(const CommonData& owner);
    bool IsBlossom() const { return GetCatFlowerGoalTime() <= 0; }
    bool IsWither() const { return witherRemainTime <= 0; }
    bool Decrease() { return Decrease(1); }
    bool Decrease(int n) {
        witherRemainTime -= n;
        return witherRemainTime <= 0;
    }
    int GetCatFlowerGoalTime() const;
    void DecreaseGoalTime() { goalTime -= 1; }
    void SetGoalTimeCurrent();

    // The growth time after the water bonus: grow − ⌊grow × water %⌋, at least 1 second.
    static int GrowSecondsWithWater(int growSec, float waterValue);
    // The blossom time after the fence bonus: wither + ⌊wither × fence %⌋.
    static int WitherSecondsWithFence(int witherSec, float fenceValue);

    int goalTime = 0;
    int witherRemainTime = 0;
    bool spawned = false;
    std::string catId;
    std::string catIdBeforeWither;
};

}  // namespace Velqua
