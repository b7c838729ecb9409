// The base of the garden's view components: the game's own creation and destruction
// hooks (VelqAwake, VelqOnDestroy) and showing or hiding the view's object.
#pragma once

#include "engine/scene/Component.h"

namespace Velqua {

class DisplayBehaviour : public Engine::Component {
public:
    virtual void VelqAwake() {}
    virtual void VelqOnDestroy() {}
    virtual void Show() {
        if (gameObject()) gameObject()->SetActive(true);
    }
    virtual void Hide() {
        if (gameObject()) gameObject()->SetActive(false);
    }
    bool IsShowInHierachy() const { return gameObject() && gameObject()->activeInHierarchy(); }
    bool IsShowSelf() const { return gameObject() && gameObject()->activeSelf(); }

protected:
    void OnCreate() override { VelqAwake(); }
    void OnDestroy() override { VelqOnDestroy(); }
};

// A view component that keeps a reference to its own transform.
class TransformBehaviour : public DisplayBehaviour {
public:
    void VelqAwake() override { _trans = &transform(); }
    Engine::Transform* cachedTransform() {
        if (!_trans) _trans = &transform();
        return _trans;
    }
    void SetLocalZ(float z) {
        Engine::Vector3 p = cachedTransform()->localPosition();
        cachedTransform()->SetLocalPosition({p.x, p.y, z});
    }
    void SetZ(int z) {
        Engine::Vector3 p = cachedTransform()->position();
        cachedTransform()->SetPosition({p.x, p.y, static_cast<float>(z)});
    }

protected:
    Engine::Transform* _trans = nullptr;
};

}  // namespace Velqua
