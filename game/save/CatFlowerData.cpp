/*
 * Fills a fruit slot with its blossom time, lifetime and cat, and tells how far off the blossom
 * is. The short overloads of Spawn and SpawnCheat look up the player record and hand on to the one
 * that takes the owner, which does the work. The wither time is built in two steps, the base by
 * SetWitherRemainTime and then the fence bonus by CalcWitherBuff, and that order has to be kept.
 */
#include "game/save/CatFlowerData.h"

#include <cmath>

#include "game/save/CommonData.h"
#include "game/save/RecordTables.h"
#include "game/save/UserData.h"
#include "game/shell/Debug.h"

namespace Velqua {

void CatFlowerData::Reset() {
    goalTime = 0;
    witherRemainTime = 0;
    spawned = false;
    catId.clear();
    catIdBeforeWither.clear();
}

int CatFlowerData::GrowSecondsWithWater(int growSec, float waterValue) {
    // The cut is rounded down: 100 seconds at a water value of 15.5 lose 15 and leave 85. A value
    // of 100 or more ends at 1 second.
    float cut = std::floor(static_cast<float>(growSec) * waterValue * 0.01f);
    float left = static_cast<float>(growSec) - cut;
    return left > 0 ? static_cast<int>(left) : 1;
}

int CatFlowerData::WitherSecondsWithFence(int witherSec, float fenceValue) {
    float bonus = std::floor(static_cast<float>(witherSec) * fenceValue * 0.01f);
    return witherSec + static_cast<int>(bonus);
}

void CatFlowerData::Spawn() {
    Spawn(CommonData::GetDiffFromStandard());
}

void CatFlowerData::Spawn(int nCurrentTime) {
    CommonData* owner = UserData::Instance().commonData();
    if (!owner) {
        Debug::LogError("CatFlowerData.Spawn: no player record");
        return;
    }
    Spawn(nCurrentTime, *owner);
}

void CatFlowerData::Spawn(int nCurrentTime, CommonData& owner) {
    // A filled slot stays as it is. The growth time is looked up before the first write, so a
    // missing value leaves the slot empty.
    if (spawned) return;
    std::optional<int> grow = RecordTables::Config("grassGrowSec");
    if (!grow) return;
    spawned = true;
    float water =
        RecordTables::EquipmentValue(E_Equipment::WATER, owner.GetEquipmentLevel(E_Equipment::WATER));
    goalTime = CommonData::AddStandard(nCurrentTime, GrowSecondsWithWater(*grow, water));
    SetWitherRemainTime();
    CalcWitherBuff(owner);
    catId = owner.GetCatId();
}

void CatFlowerData::SpawnCheat(const std::string& strCatId) {
    const CommonData* owner = UserData::Instance().commonData();
    if (!owner) {
        Debug::LogError("CatFlowerData.SpawnCheat: no player record");
        return;
    }
    SpawnCheat(strCatId, *owner);
}

// Unlike Spawn, this overwrites a filled slot and gives no water bonus, while the fence bonus
// still applies.
void CatFlowerData::SpawnCheat(const std::string& strCatId, const CommonData& owner) {
    std::optional<int> grow = RecordTables::Config("grassGrowSec");
    if (!grow) return;
    spawned = true;
    goalTime = CommonData::AddStandard(CommonData::GetDiffFromStandard(), *grow);
    SetWitherRemainTime();
    CalcWitherBuff(owner);
    catId = strCatId;
}

void CatFlowerData::SetWitherRemainTime() {
    if (std::optional<int> wither = RecordTables::Config("witherSec")) witherRemainTime = *wither;
}

void CatFlowerData::CalcWitherBuff() {
    if (const CommonData* owner = UserData::Instance().commonData()) CalcWitherBuff(*owner);
}

void CatFlowerData::CalcWitherBuff(const CommonData& owner) {
    float fence =
        RecordTables::EquipmentValue(E_Equipment::FENCE, owner.GetEquipmentLevel(E_Equipment::FENCE));
    // The bonus is added to the current value, so each call needs a fresh base. At 20 percent,
    // 1000 becomes 1200, and a second call would make it 1440.
    witherRemainTime = WitherSecondsWithFence(witherRemainTime, fence);
}

int CatFlowerData::GetCatFlowerGoalTime() const {
    return CommonData::AddStandard(goalTime, -int64_t{CommonData::GetDiffFromStandard()});
}

void CatFlowerData::SetGoalTimeCurrent() {
    // IsBlossom tests for a goal time that is not after now, so it holds from this moment.
    goalTime = CommonData::GetDiffFromStandard();
}

}  // namespace Velqua
