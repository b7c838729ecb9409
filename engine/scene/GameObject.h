// A node of the scene tree: a name, its own active flag, a parent, ordered children, a
// layer, a transform and components. A parent owns its children and its components;
// everyone else holds weak handles. Destruction is deferred to the end of the frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace Velqua::Engine {

class Component;
class Scene;

class GameObject final : public Object {
public:
    // Creates an object under the parent, or as a root of the active scene.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // A UI object: a layout rectangle of the given size, centred on its parent.
    static GameObject* CreateRect(std::string name, GameObject* parent, Vector2 size = {100, 100});

    ~GameObject() override;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    int layer() const { return _layer; }
    void SetLayer(int layer, bool recursive = false);

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }

    GameObject* parent() const { return _parent; }
    Scene* scene() const { return _scene; }
    // Moves this object under a new parent (nullptr: a root of its scene), last among its siblings.
    void SetParent(GameObject* parent, bool worldPositionStays = false);
    size_t childCount() const { return _children.size(); }
    GameObject* GetChild(size_t i) const { return i < _children.size() ? _children[i].get() : nullptr; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // A descendant by relative path ("Panel/Button"), active or not.
    GameObject* Find(std::string_view path) const;
    // The first descendant with the name, depth-first in sibling order (this object included).
    GameObject* FindDeep(std::string_view name, bool includeInactive = true);
    std::string Path() const;  // names from the root, joined with "/"
    bool IsChildOf(const GameObject* ancestor) const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->_parent)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    // Deferred to the end of the frame (immediately when no frame is running).
    static void Destroy(GameObject* obj);
    static void Destroy(Component* c);
    static void DestroyImmediate(GameObject* obj);

    // Visits this object and its descendants depth-first in sibling order.
    void Walk(const std::function<void(GameObject&)>& fn, bool includeInactive = true);

private:
    friend class Component;
    friend class Scene;
    friend class World;
    GameObject(std::string name, Scene* scene);
    void Attach(std::unique_ptr<Component> c);
    void OnHierarchyActiveChanged(bool nowActive);
    void SetSceneRecursive(Scene* s);
    std::unique_ptr<GameObject> DetachFromParent();
    void DestroyNow();

    std::string _name;
    bool _activeSelf = true;
    int _layer = 0;
    Transform _transform{this};
    GameObject* _parent = nullptr;
    Scene* _scene = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : _children) {
        if (!includeInactive && !ch->_activeSelf) continue;
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : _children) {
        if (!includeInactive && !ch->_activeSelf) continue;
        ch->GetComponentsInChildren<T>(out, includeInactive);
    }
}

}  // namespace Velqua::Engine
