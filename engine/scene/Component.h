// A behaviour attached to a game object. The engine calls its hooks: created (once, when
// its object is first active), enabled and disabled (with the object's activity and the
// component's own flag), once a frame while enabled, and destroyed. Every component
// owns a task runner: its tasks stop when the object is deactivated or destroyed.
#pragma once

#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/tasks/Task.h"

namespace Velqua::Engine {

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return _gameObject; }
    Transform& transform() const { return _gameObject->transform(); }

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, created and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool isCreated() const { return _created; }

    // Starts a task on this component: it runs at once up to its first wait.
    // A component that is not active and enabled cannot start tasks (logged, nothing runs).
    TaskHandle StartCoroutine(Task task);
    void StopCoroutine(const TaskHandle& handle);
    void StopAllCoroutines();
    TaskRunner& runner() { return *_runner; }

protected:
    // Hooks, named after what happens; game base classes put their own hooks on these.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class World;
    void RunCreate();
    void RunEnable();
    void RunDisable();
    void RunDestroy();

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _destroyed = false;
    std::unique_ptr<TaskRunner> _runner;
};

}  // namespace Velqua::Engine
