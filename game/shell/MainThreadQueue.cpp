/*
 * Carries work from any thread to the main loop: AddThread queues an action under the mutex and
 * wakes the loop, and Update takes it out and runs it. An update runs at most one plain action and
 * one with a parameter, so three plain actions need three updates.
 */
#include "game/shell/MainThreadQueue.h"

#include "engine/platform/MainLoop.h"

namespace Velqua {

void MainThreadQueue::VelqAwake() {
    std::lock_guard lock(_mutex);
    _listAction.clear();
    _listActionParam.clear();
    _listParameter.clear();
    Engine::World::DontDestroyOnLoad(gameObject());
}

void MainThreadQueue::AddThread(Action callback_) {
    {
        std::lock_guard lock(_mutex);
        _listAction.push_back(std::move(callback_));
        _nThreadCount = static_cast<int>(_listAction.size());
    }
    Engine::MainLoop::Wake();
}

void MainThreadQueue::AddThread(Hashtable param_, ParamAction callback_) {
    {
        std::lock_guard lock(_mutex);
        // Parameter and action sit at the same index of two lists, so both are pushed, and later
        // erased, under one lock.
        _listParameter.push_back(std::move(param_));
        _listActionParam.push_back(std::move(callback_));
        _nThreadParamCount = static_cast<int>(_listActionParam.size());
    }
    Engine::MainLoop::Wake();
}

void MainThreadQueue::Update() {
    Action action;
    ParamAction paramAction;
    Hashtable param;
    bool more = false;
    {
        std::lock_guard lock(_mutex);
        if (_nThreadCount > 0 && !_listAction.empty()) {
            --_nThreadCount;
            action = std::move(_listAction.front());
            _listAction.erase(_listAction.begin());
        }
        if (_nThreadParamCount > 0 && !_listActionParam.empty()) {
            --_nThreadParamCount;
            paramAction = std::move(_listActionParam.front());
            _listActionParam.erase(_listActionParam.begin());
            param = std::move(_listParameter.front());
            _listParameter.erase(_listParameter.begin());
        }
        // Counts what is left before the actions run; work they add themselves wakes the loop
        // through AddThread.
        more = _nThreadCount > 0 || _nThreadParamCount > 0;
    }
    // Run outside the lock: an action may add more work.
    if (action) action();
    if (paramAction) paramAction(param);
    // Without this request the remaining work could wait until something else caused a frame.
    if (more) Engine::World::RequestFrame();
}

}  // namespace Velqua
