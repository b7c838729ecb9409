// Countdown timers by integer id that survive the application being closed. A tick task
// lowers them once an interval while the application has focus; on leaving they are
// written to local data with the time of writing, and on return they are read back and
// lowered by the real time that passed.
#pragma once

#include <string>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/shell/SceneSingleton.h"
#include "game/shell/Serializable.h"
#include "game/shell/VelqSDK.h"
#include "game/timers/TimerItem.h"
#include "game/timers/TimerManagerFormats.h"

namespace Velqua {

class TimerManager : public SceneSingleton<TimerManager> {
public:
    void VelqAwake() override;
    void Term() override;

    void Regist(int nID_, float nRemainSeconds_);
    bool IsUse(int nID_) const { return Find(nID_) != nullptr; }
    void Modify(int nID_, float nRemainSeconds_);
    void Unregist(int nID_);
    // The seconds left, 0 when the id is not running; finished timers go below 0.
    float GetRemainSeconds(int nID_) const;
    bool isReady() const { return _bReady; }
    void SetInterval(float nInterval_) { _nInterval = nInterval_; }
    float interval() const { return _nInterval; }
    void OnApplication(VelqSDK::E_Application eApplication_);
    bool StartTimer();
    void StopTimer();
    // Writes the save time and the running timers now.
    void SaveToLocal();
    size_t runningCount() const { return _dicTimerItemUse.size(); }

    // The remaining-time texts every countdown shows; they use none of the timers.
    static std::string GetRemainMMSS(int s) { return TimerManagerFormats::GetRemainMMSS(s); }
    static std::string GetRemainMMSS(double s) { return TimerManagerFormats::GetRemainMMSS(s); }
    static std::string GetRemainShortHHMM(double s) { return TimerManagerFormats::GetRemainShortHHMM(s); }
    static std::string GetRemainDHMS(double s, bool showZeroSec) {
        return TimerManagerFormats::GetRemainDHMS(s, showZeroSec);
    }

private:
    Engine::Task TickRoutine();
    Engine::Task RestoreRoutine();
    static Engine::Task DeferredSaveRoutine();
    void StartSafety();
    void SaveToLocalPreventDuplicate();
    TimerItem* Find(int nID_);
    const TimerItem* Find(int nID_) const;

    // Running timers in the order they were started; released items wait in the pool,
    // so starting and stopping timers allocates nothing after warm-up.
    std::vector<TimerItem> _listTimerItemPool;
    std::vector<TimerItem> _dicTimerItemUse;
    SerializableList<TimerItem> _listTimerItemSaved;
    float _nInterval = 1.0f;
    Engine::TaskHandle _tick;
    bool _bFocus = false;
    bool _bReady = false;
    bool _bSaving = false;
    int _subscription = 0;
};

}  // namespace Velqua
