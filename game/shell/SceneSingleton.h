// The base of managers that live on an object in the scene: one registered instance per
// type, made on demand by reading Instance() when none is registered (or the registered
// one has been destroyed). Destroying the object releases the registration, so the next
// read makes a fresh one. Subclasses set up in VelqAwake and tear down in Term.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "game/shell/TypeName.h"

namespace Velqua {

template <class T>
class SceneSingleton : public Engine::Component {
public:
    static T* Instance() {
        if (T* t = singletonInstance.Get(); t && !t->isDestroying()) return t;
        // A new instance is ready at once, even while a scene is being built.
        Engine::World::ImmediateScope now;
        Engine::GameObject* go = Engine::GameObject::Create(PlainTypeName<T>());
        go->AddComponent<T>();
        return singletonInstance.Get();
    }
    // The registered instance if there is one, without making it.
    static T* InstanceIfExists() {
        T* t = singletonInstance.Get();
        return t && !t->isDestroying() ? t : nullptr;
    }
    static bool Exists() { return InstanceIfExists() != nullptr; }

    // Tears the registered instance down: Term(), its object destroyed, registration cleared.
    static void Release() {
        T* t = singletonInstance.Get();
        if (!t || t->_released) return;
        t->_released = true;
        t->Term();
        Engine::GameObject::Destroy(t->gameObject());
        singletonInstance.Reset();
    }

    virtual void VelqAwake() {}
    virtual void Term() {}

protected:
    void OnCreate() override {
        if (!singletonInstance) singletonInstance.Reset(static_cast<T*>(this));
        if (T* t = singletonInstance.Get()) t->VelqAwake();
    }
    void OnDestroy() override { Release(); }

private:
    bool _released = false;
    static inline Engine::Handle<T> singletonInstance;
};

}  // namespace Velqua
