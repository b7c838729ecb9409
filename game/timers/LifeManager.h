// A rechargeable life counter: up to a maximum, one life back every fixed number of
// seconds. The count is kept in stored preferences and the recharge countdown is a
// timer of the timer manager, so recharging goes on while the application is closed.
#pragma once

#include <string>

#include "engine/tasks/Task.h"
#include "game/shell/SceneSingleton.h"

namespace Velqua {

class LifeManager : public SceneSingleton<LifeManager> {
public:
    static constexpr int TIMER_ID = 1999999997;

    void StartTimer(int nMaxLife_, float nChargeSeconds_);
    void Increase(int nCount_);
    void Decrease(int nCount_);
    bool IsFreeChargeMax() const { return _nCurrentLife >= _nMaxLife; }
    float GetNextChargeSeconds() const;
    // Grants the lives that have recharged; the user of the lives calls it (once a
    // second, and on return to the foreground).
    void SetLifeAndRefreshSeconds();
    std::string GetParseMinSecString() const;
    void RefreshChargeSeconds(float nOverSeconds_);

    int currentLife() const { return _nCurrentLife; }
    int maxLife() const { return _nMaxLife; }
    bool isReady() const { return _bReady; }

private:
    Engine::Task LoadRoutine();
    void RestartCountdown();
    void Store();

    float _nChargeTotalSeconds = 0;
    float _nNextChargeSeconds = 0;  // kept for the stored layout of the class; unused
    int _nMaxLife = 0;
    int _nCurrentLife = 0;
    bool _bReady = false;
};

}  // namespace Velqua
