/*
 * Keeps a saved count of lives and pays back missing ones from a single countdown timer.
 * StartTimer sets the limits and starts LoadRoutine, which reads the count once the timer manager
 * is ready; Increase and Decrease then change it, save it and start or stop the countdown. Nothing
 * here reacts by itself when the countdown ends: SetLifeAndRefreshSeconds has to be called, and it
 * turns the time past zero into lives.
 */
#include "game/timers/LifeManager.h"

#include <cmath>

#include "game/save/PlayerPrefsManager.h"
#include "game/shell/Debug.h"
#include "game/shell/Utility.h"
#include "game/timers/TimerManager.h"

namespace Velqua {

void LifeManager::StartTimer(int nMaxLife_, float nChargeSeconds_) {
    _nMaxLife = nMaxLife_;
    _nChargeTotalSeconds = nChargeSeconds_;
    if (!(nChargeSeconds_ > 0))
        Debug::LogError("LifeManager: the recharge time must be positive; lives come back at once");
    StartCoroutine(LoadRoutine());
}

Engine::Task LifeManager::LoadRoutine() {
    // Until this wait is over the count is still 0, so Increase or Decrease must wait for isReady
    // or they would overwrite the saved lives.
    co_await Engine::WaitUntil([] { return TimerManager::Instance()->isReady(); });
    _bReady = true;
    _nCurrentLife = PlayerPrefsManager::GetInt(PlayerPrefsManager::LIFE, _nMaxLife);
    TimerManager* timers = TimerManager::Instance();
    // Not running, so the value is 0: the next refresh grants a life at once.
    if (_nCurrentLife < _nMaxLife && !timers->IsUse(TIMER_ID))
        timers->Regist(TIMER_ID, GetNextChargeSeconds());
}

void LifeManager::Store() {
    PlayerPrefsManager::SetInt(PlayerPrefsManager::LIFE, _nCurrentLife);
}

void LifeManager::RestartCountdown() {
    TimerManager* timers = TimerManager::Instance();
    timers->Unregist(TIMER_ID);
    timers->Regist(TIMER_ID, _nChargeTotalSeconds);
}

void LifeManager::Increase(int nCount_) {
    _nCurrentLife += nCount_;
    Store();
    // A gain may pass the maximum and is not cut back; at or above it no countdown is needed.
    if (_nCurrentLife >= _nMaxLife)
        TimerManager::Instance()->Unregist(TIMER_ID);
    else if (GetNextChargeSeconds() <= 0)
        RestartCountdown();
}

void LifeManager::Decrease(int nCount_) {
    // Only the step from full to not full starts a countdown. Going from 5 of 5 to 4 starts it;
    // from 4 to 3 the running one keeps its progress.
    bool wasFull = _nCurrentLife >= _nMaxLife;
    if (_nCurrentLife > 0) _nCurrentLife = std::max(_nCurrentLife - nCount_, 0);
    if (wasFull && _nCurrentLife < _nMaxLife) RestartCountdown();
    Store();
}

float LifeManager::GetNextChargeSeconds() const {
    TimerManager* timers = TimerManager::InstanceIfExists();
    return timers ? timers->GetRemainSeconds(TIMER_ID) : 0.0f;
}

void LifeManager::SetLifeAndRefreshSeconds() {
    if (_nCurrentLife >= _nMaxLife) return;
    float r = GetNextChargeSeconds();
    if (r > 0) return;
    int lives = 1;
    float over = 0;
    if (!(_nChargeTotalSeconds > 0)) {
        // Without a recharge time every missing life is back at once.
        lives = _nMaxLife - _nCurrentLife;
    } else {
        // With a 60 second recharge and r at -130, the floor of -2.17 is -3, so three lives are
        // due: at 0, -60 and -120. The cap at _nMaxLife comes before the cast so that a very long
        // absence cannot overflow the int.
        if (r < 0)
            lives = std::max(1, static_cast<int>(std::min(std::fabs(std::floor(r / _nChargeTotalSeconds)),
                                                          static_cast<float>(_nMaxLife))));
        if (_nCurrentLife + lives < _nMaxLife) {
            // The remainder keeps its sign: -130 over 60 leaves -10, the time already spent on the
            // next life.
            over = std::fmod(r, _nChargeTotalSeconds);
        } else {
            lives = _nMaxLife - _nCurrentLife;
            if (lives <= 0) return;
        }
    }
    Increase(lives);
    // Increase has restarted the countdown at the full period, so the -10 of the example shortens
    // it from 60 to 50 seconds.
    if (over < 0 && _nCurrentLife < _nMaxLife) RefreshChargeSeconds(over);
}

std::string LifeManager::GetParseMinSecString() const {
    float s = GetNextChargeSeconds();
    auto minutes = static_cast<int>(std::floor(s / 60.0f));
    auto seconds = static_cast<int>(std::ceil(std::fmod(s, 60.0f)));
    return Utility::UseStringBuilder("{0:D2}:{1:D2}", minutes, seconds);
}

void LifeManager::RefreshChargeSeconds(float nOverSeconds_) {
    TimerManager::Instance()->Modify(TIMER_ID, _nChargeTotalSeconds + nOverSeconds_);
}

}  // namespace Velqua
