/*
 * Keeps three stat amounts, each with the clock time of its next loss, and works out what a long
 * gap has cost. Amount and Time map a stat to its field, and the per-stat accessors go through
 * them, so a write for an unknown stat does nothing. CalculateOfflineTime finds each stat's period
 * and protection, and CalculateOfflineStat then lowers the amount and sets the next loss. The
 * times are device-clock dates, not standard seconds.
 */
#include "game/save/CatFlowerGrowData.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Clock.h"
#include "game/save/CommonData.h"
#include "game/save/RecordTables.h"
#include "game/save/UserData.h"
#include "game/shell/Debug.h"

namespace Velqua {

using Engine::DateTime;
using Engine::DeviceClock;

float* CatFlowerGrowData::Amount(E_Stat eStat) {
    switch (eStat) {
        case E_Stat::HAPPINESS:
            return &_happiness;
        case E_Stat::FULLNESS:
            return &_fullness;
        case E_Stat::HEALTH:
            return &_health;
    }
    return nullptr;
}

Engine::DateTime* CatFlowerGrowData::Time(E_Stat eStat) {
    switch (eStat) {
        case E_Stat::HAPPINESS:
            return &_happinessTime;
        case E_Stat::FULLNESS:
            return &_fullnessTime;
        case E_Stat::HEALTH:
            return &_healthTime;
    }
    return nullptr;
}

void CatFlowerGrowData::Reset() {
    DateTime now = DeviceClock::Now();
    _happinessTime = _fullnessTime = _healthTime = now;
    _happiness = _fullness = _health = 0;
}

void CatFlowerGrowData::SetGoalTime(E_Stat eStat, double seconds) {
    if (DateTime* t = Time(eStat)) *t = DeviceClock::Now().AddSeconds(seconds);
}

float CatFlowerGrowData::GetAmount(E_Stat eStat) const {
    // The cast lets the const getter share the lookup; nothing is written through the pointer.
    const float* a = const_cast<CatFlowerGrowData*>(this)->Amount(eStat);
    return a ? *a : 0.0f;
}

bool CatFlowerGrowData::IsEndGoalTime(E_Stat eStat) const {
    const DateTime* t = const_cast<CatFlowerGrowData*>(this)->Time(eStat);
    return t && *t <= DeviceClock::Now();
}

Engine::DateTime CatFlowerGrowData::GetTime(E_Stat eStat) const {
    const DateTime* t = const_cast<CatFlowerGrowData*>(this)->Time(eStat);
    return t ? *t : DeviceClock::Now();
}

void CatFlowerGrowData::Increase(E_Stat eStat, float value) {
    // Only the upper end is limited here. A negative value could pass below zero, so losses go
    // through Decrease, which stops there.
    if (float* a = Amount(eStat)) *a = std::min(*a + value, MAX_AMOUNT);
}

void CatFlowerGrowData::Decrease(E_Stat eStat, float value) {
    if (float* a = Amount(eStat)) {
        float v = *a - value;
        *a = v <= 0 ? 0.0f : v;
    }
}

double CatFlowerGrowData::GetDefendHappinessSeconds(const CommonData& owner) const {
    return (owner.defendHappinessTime - DeviceClock::Now()).TotalSeconds();
}

double CatFlowerGrowData::GetDefendHealthSeconds(const CommonData& owner) const {
    return (owner.defendHealthTime - DeviceClock::Now()).TotalSeconds();
}

double CatFlowerGrowData::GetDefendHappinessSeconds() const {
    const CommonData* owner = UserData::Instance().commonData();
    // The -1 stands for a protection that is already over, the same sign an expired one gives.
    return owner ? GetDefendHappinessSeconds(*owner) : -1.0;
}

double CatFlowerGrowData::GetDefendHealthSeconds() const {
    const CommonData* owner = UserData::Instance().commonData();
    return owner ? GetDefendHealthSeconds(*owner) : -1.0;
}

void CatFlowerGrowData::CalculateOfflineTime() {
    const CommonData* owner = UserData::Instance().commonData();
    if (owner) CalculateOfflineTime(*owner);
}

void CatFlowerGrowData::CalculateOfflineTime(const CommonData& owner) {
    if (!RecordTables::Loaded()) return;
    struct Step {
        E_Stat stat;
        const char* key;
        double defend;
    };
    // FULLNESS has no protection, hence its 0.
    const Step steps[] = {{E_Stat::HAPPINESS, "HappinessSec", GetDefendHappinessSeconds(owner)},
                          {E_Stat::FULLNESS, "FoodSec", 0.0},
                          {E_Stat::HEALTH, "HealthSec", GetDefendHealthSeconds(owner)}};
    for (const Step& s : steps) {
        // A stat whose next loss is still ahead keeps both its amount and its time.
        if (GetTime(s.stat) > DeviceClock::Now()) continue;
        std::optional<int> period = RecordTables::Config(s.key);
        if (!period) continue;
        CalculateOfflineStat(s.stat, *period, s.defend);
    }
}

void CatFlowerGrowData::CalculateOfflineStat(E_Stat eStat, int period, double defend) {
    DateTime now = DeviceClock::Now();
    if (GetTime(eStat) > now) return;
    // A period of zero or less would never use up the time away.
    if (period <= 0) {
        Debug::LogError("Care stat period must be positive, got " + std::to_string(period) +
                        "; catch-up skipped");
        return;
    }
    auto overdue = static_cast<float>((now - GetTime(eStat)).TotalSeconds());
    // The passes a protection still covers drop nothing: take them in one step, so a
    // protection far in the future costs no long walk.
    if (defend > period) {
        // Both figures round up and take one off: a pass is covered only if protection remains
        // after it, and at least one pass must be left for the loop. With a period of 100, 350
        // seconds of protection and 1000 overdue, 3 passes are skipped, which leaves 50 and 700;
        // the loop then takes 7 points.
        double covered = std::ceil(defend / period) - 1;
        double available = std::ceil(static_cast<double>(overdue) / period) - 1;
        double skip = std::min(covered, available);
        if (skip > 0) {
            defend -= skip * period;
            overdue -= static_cast<float>(skip * period);
        }
    }
    // A period that has begun counts in full: 250 seconds overdue at a period of 100 cost 3 points
    // without protection. The loop also ends when the amount reaches zero, so a very long absence
    // does not prolong it.
    do {
        defend -= period;
        if (defend <= 0) Decrease(eStat, 1);
        overdue -= static_cast<float>(period);
    } while (overdue > 0 && GetAmount(eStat) > 0);
    // The next loss is counted from now, so the unused part of the last period is not carried
    // over.
    SetGoalTime(eStat, period);
}

}  // namespace Velqua
