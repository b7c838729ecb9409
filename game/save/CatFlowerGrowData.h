// The three care stats of the cat growing in the pot (0 to 100 each) and the moment each
// next loses a point. While the game runs the care loop drains them; on return from
// time away CalculateOfflineTime takes off the points the time away has cost.
#pragma once

#include "engine/time/DateTime.h"
#include "game/save/E_Stat.h"

namespace Velqua {

class CommonData;

class CatFlowerGrowData {
public:
    static constexpr float MAX_AMOUNT = 100.0f;

    void Reset();
    void SetGoalTime(E_Stat eStat, double seconds);
    float GetAmount(E_Stat eStat) const;
    float GetAllAmount() const { return _health + _fullness + _happiness; }
    bool IsEndGoalTime(E_Stat eStat) const;
    Engine::DateTime GetTime(E_Stat eStat) const;
    void Increase(E_Stat eStat, float value);
    void Decrease(E_Stat eStat, float value);
    double GetDefendHappinessSeconds() const;
    double GetDefendHealthSeconds() const;
    double GetDefendHappinessSeconds(const CommonData& owner) const;
    double GetDefendHealthSeconds(const CommonData& owner) const;

    // Catch-up for the time away, with the protections of the player's record.
    void CalculateOfflineTime();
    void CalculateOfflineTime(const CommonData& owner);
    // One stat: a point per period begun since its time came, except the passes a
    // protection still covers; then the next drop one period from now.
    void CalculateOfflineStat(E_Stat eStat, int period, double defend);

    float _happiness = 0;
    float _fullness = 0;
    float _health = 0;
    Engine::DateTime _happinessTime;
    Engine::DateTime _fullnessTime;
    Engine::DateTime _healthTime;

private:
    float* Amount(E_Stat eStat);
    Engine::DateTime* Time(E_Stat eStat);
};

}  // namespace Velqua
