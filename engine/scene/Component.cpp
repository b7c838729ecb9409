/*
 * Turns state changes into hook calls and guards them with flags, so that creation and destruction
 * each happen once and enable and disable alternate. GameObject drives the Run methods as activity
 * changes, while SetEnabled drives them for the component's own flag. Tasks are handed to the
 * runner that the component owns.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"

namespace Velqua::Engine {

Component::Component() : _runner(std::make_unique<TaskRunner>()) {}

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // On an inactive object only the flag is stored; GameObject reads it at the next activation.
    if (!_gameObject || !_gameObject->activeInHierarchy() || _destroyed) return;
    if (enabled) {
        if (!_created) RunCreate();
        RunEnable();
    } else {
        RunDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return _enabled && _created && !_destroyed && _gameObject && _gameObject->activeInHierarchy();
}

TaskHandle Component::StartCoroutine(Task task) {
    if (!_gameObject || !_gameObject->activeInHierarchy() || _destroyed) {
        PlatformLog::Write(LogLevel::Error, "Coroutine couldn't be started because the game object '" +
                                                (_gameObject ? _gameObject->name() : std::string("?")) +
                                                "' is inactive!");
        return {};
    }
    return _runner->Start(std::move(task));
}

void Component::StopCoroutine(const TaskHandle& handle) {
    _runner->Stop(handle);
}

void Component::StopAllCoroutines() {
    _runner->StopAll();
}

void Component::RunCreate() {
    if (_created || _destroyed) return;
    // Set before the hook, so a nested call made from OnCreate returns at once.
    _created = true;
    OnCreate();
}

void Component::RunEnable() {
    if (_enabledCalled || _destroyed) return;
    _enabledCalled = true;
    OnEnable();
}

void Component::RunDisable() {
    // A component that never got OnEnable gets no OnDisable either.
    if (!_enabledCalled) return;
    _enabledCalled = false;
    OnDisable();
}

void Component::RunDestroy() {
    if (_destroyed) return;
    _destroyed = true;
    _runner->StopAll();
    // OnDestroy is left out when OnCreate never ran. RunDisable is the caller's job and comes
    // before this.
    if (_created) OnDestroy();
}

}  // namespace Velqua::Engine
