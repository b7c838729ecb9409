/*
 * Moves countdowns by value between a vector of running items and a pool of released ones.
 * Registering the first timer starts the tick task and releasing the last one stops it. Changes
 * made during play are saved one frame later in a single write, while pause and quit save at once.
 * Gaining focus runs the same restore as start-up, which replaces the running list with the saved
 * one.
 */
#include "game/timers/TimerManager.h"

#include <algorithm>

#include "engine/time/Clock.h"
#include "game/save/LocalDataManager.h"
#include "game/shell/Debug.h"
#include "game/shell/YieldInstructionCache.h"
#include "game/timers/TimerRecords.h"

namespace Velqua {

void TimerManager::VelqAwake() {
    _listTimerItemPool.reserve(4);
    _dicTimerItemUse.reserve(4);
    _subscription =
        VelqSDK::Instance()->AddDelegateApplication([this](VelqSDK::E_Application e) { OnApplication(e); });
    _bFocus = true;
    StartCoroutine(RestoreRoutine());
}

void TimerManager::Term() {
    if (_subscription)
        if (VelqSDK* sdk = VelqSDK::InstanceIfExists()) sdk->RemoveDelegateApplication(_subscription);
    _subscription = 0;
}

// A linear search in start order. The pointer goes into the vector, so it must not be kept across
// a Regist, an Unregist or a restore.
TimerItem* TimerManager::Find(int nID_) {
    for (TimerItem& item : _dicTimerItemUse)
        if (item.id == nID_) return &item;
    return nullptr;
}

const TimerItem* TimerManager::Find(int nID_) const {
    return const_cast<TimerManager*>(this)->Find(nID_);
}

void TimerManager::Regist(int nID_, float nRemainSeconds_) {
    if (nID_ < 0) {
        Debug::LogError("nID_ 파라미터를 음수로 세팅할 수 없습니다.");
        return;
    }
    if (IsUse(nID_)) {
        Debug::LogError(std::to_string(nID_) + "는 이미 사용하고 있는 id입니다. 다른 id를 설정해주세요.");
        return;
    }
    // Started while the list is still empty: the tick's immediate first pass then lowers nothing,
    // and a first timer of 10 keeps its full 10 until the next pass.
    if (_dicTimerItemUse.empty()) StartSafety();
    TimerItem item;
    if (!_listTimerItemPool.empty()) {
        item = _listTimerItemPool.front();
        _listTimerItemPool.erase(_listTimerItemPool.begin());
    }
    item.id = nID_;
    item.remainSeconds = nRemainSeconds_;
    _dicTimerItemUse.push_back(item);
    SaveToLocalPreventDuplicate();
}

void TimerManager::Modify(int nID_, float nRemainSeconds_) {
    TimerItem* item = Find(nID_);
    if (!item) return;
    item->remainSeconds = nRemainSeconds_;
    SaveToLocalPreventDuplicate();
}

void TimerManager::Unregist(int nID_) {
    auto it = std::find_if(_dicTimerItemUse.begin(), _dicTimerItemUse.end(),
                           [nID_](const TimerItem& t) { return t.id == nID_; });
    if (it == _dicTimerItemUse.end()) return;
    // Copied before the erase, which invalidates the iterator.
    TimerItem released = *it;
    released.id = -1;
    _dicTimerItemUse.erase(it);
    _listTimerItemPool.push_back(released);
    if (_dicTimerItemUse.empty()) StopTimer();
    SaveToLocalPreventDuplicate();
}

float TimerManager::GetRemainSeconds(int nID_) const {
    const TimerItem* item = Find(nID_);
    return item ? item->remainSeconds : 0.0f;
}

bool TimerManager::StartTimer() {
    if (_dicTimerItemUse.empty()) return false;
    StartSafety();
    return true;
}

void TimerManager::StopTimer() {
    if (_tick.isRunning()) StopCoroutine(_tick);
    _tick = {};
}

void TimerManager::StartSafety() {
    // Two ticks at once would lower each timer twice per interval, so the old one goes first.
    StopTimer();
    _tick = StartCoroutine(TickRoutine());
}

Engine::Task TimerManager::TickRoutine() {
    for (;;) {
        if (_bFocus)
            for (TimerItem& item : _dicTimerItemUse) item.Decrease(_nInterval);
        co_await YieldInstructionCache::WaitForSeconds(_nInterval);
    }
}

// With the default interval, a timer saved at 100 and restored 30 seconds later ends at 100 - 1 -
// 30 = 69. Without a saved time the list is not read, as the time away is unknown; isReady still
// turns true.
Engine::Task TimerManager::RestoreRoutine() {
    co_await Engine::WaitUntil([] { return LocalDataManager::Instance().isReady(); });
    LocalDataManager& store = LocalDataManager::Instance();
    Engine::DateTime saved;
    if (store.Open<Engine::DateTime>(saved)) {
        // Negative when the clock was set back.
        auto elapsed = static_cast<float>((Engine::DeviceClock::UtcNow() - saved).TotalSeconds());
        SerializableList<TimerItem> list;
        if (store.Open<SerializableList<TimerItem>>(list)) {
            // The loaded list is removed from the store, so a second restore with no save in
            // between cannot take off the same time again.
            store.Delete<SerializableList<TimerItem>>();
            _dicTimerItemUse.clear();
            for (const TimerItem& item : list)
                if (item.id >= 0 && !IsUse(item.id)) _dicTimerItemUse.push_back(item);
            // The tick's first pass runs at once, so the timers lose one interval more.
            if (StartTimer())
                for (TimerItem& item : _dicTimerItemUse) item.Decrease(elapsed);
        }
    }
    _bReady = true;
}

void TimerManager::OnApplication(VelqSDK::E_Application eApplication_) {
    switch (eApplication_) {
        case VelqSDK::E_Application::FOCUS:
            _bFocus = true;
            StartCoroutine(RestoreRoutine());
            break;
        case VelqSDK::E_Application::PAUSE:
        case VelqSDK::E_Application::QUIT:
            if (LocalDataManager::Instance().isReady()) {
                SaveToLocal();
                StopTimer();
            }
            // When the store was not ready the tick may still be running; this flag keeps it from
            // lowering anything.
            _bFocus = false;
            break;
    }
}

void TimerManager::SaveToLocal() {
    LocalDataManager& store = LocalDataManager::Instance();
    store.Write<Engine::DateTime>(Engine::DeviceClock::UtcNow());
    _listTimerItemSaved.clear();
    for (const TimerItem& item : _dicTimerItemUse) _listTimerItemSaved.push_back(item);
    store.Write<SerializableList<TimerItem>>(_listTimerItemSaved);
}

void TimerManager::SaveToLocalPreventDuplicate() {
    if (!LocalDataManager::Instance().isReady() || _bSaving) return;
    // Stays set until the deferred write is done, so several changes in one frame cost one write,
    // which takes the list as it stands then.
    _bSaving = true;
    VelqSDK::Instance()->StartRoutine(DeferredSaveRoutine());
}

Engine::Task TimerManager::DeferredSaveRoutine() {
    co_await Engine::NextFrame{};
    // The manager may have gone with its scene during the frame.
    if (TimerManager* manager = InstanceIfExists()) {
        manager->SaveToLocal();
        manager->_bSaving = false;
    }
}

}  // namespace Velqua
