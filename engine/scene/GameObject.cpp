/*
 * Keeps the tree of game objects and carries activity changes and destruction down through it to
 * the components. Each object is owned by exactly one list, its parent's children or its scene's
 * roots, and moving or destroying it starts by taking it out of that list. Raw pointers handed out
 * elsewhere own nothing. Hooks run in the middle of these operations and may change the tree, so
 * loops go by index and state is read again after a hook. Changes to the tree, activity or layer
 * are reported to World as visual changes.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace Velqua::Engine {

GameObject::GameObject(std::string name, Scene* scene) : _name(std::move(name)), _scene(scene) {}

GameObject::~GameObject() {
    // Children go first so that nothing below refers to a parent that is gone.
    while (!_children.empty()) _children.pop_back();
    while (!_components.empty()) _components.pop_back();
}

// The returned pointer is only a reference: the parent or the scene owns the object. Without a
// parent there must be an active scene, as it is used unchecked.
GameObject* GameObject::Create(std::string name, GameObject* parent) {
    Scene* scene = parent ? parent->_scene : World::activeScene();
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
    GameObject* raw = owned.get();
    if (parent) {
        owned->_parent = parent;
        parent->_children.push_back(std::move(owned));
    } else {
        scene->_roots.push_back(std::move(owned));
    }
    World::MarkVisualChange();
    return raw;
}

GameObject* GameObject::CreateRect(std::string name, GameObject* parent, Vector2 size) {
    GameObject* go = Create(std::move(name), parent);
    go->_transform.MakeRect();
    go->_transform.SetSizeDelta(size);
    return go;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->_parent)
        if (!g->_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    // Effective activity is compared before and after, since the own flag may not matter:
    // switching on a child of an inactive parent leaves both false, and no hook runs.
    bool was = activeInHierarchy();
    _activeSelf = active;
    bool now = activeInHierarchy();
    World::MarkVisualChange();
    if (was != now) OnHierarchyActiveChanged(now);
}

void GameObject::OnHierarchyActiveChanged(bool nowActive) {
    // Components of this object first, then the children that are active themselves.
    if (nowActive) {
        // The size is read again on each pass because OnCreate or OnEnable may attach more
        // components.
        for (size_t i = 0; i < _components.size(); ++i) {
            Component* c = _components[i].get();
            if (c->_destroyed) continue;
            if (!c->_created) {
                if (World::deferringCreation()) {
                    World::DeferCreation(c);
                    continue;
                }
                c->RunCreate();
            }
            // Checked again after RunCreate, whose hook may have disabled the component,
            // deactivated the object or begun destroying it.
            if (c->_enabled && !_destroying && activeInHierarchy()) c->RunEnable();
        }
    } else {
        for (size_t i = 0; i < _components.size(); ++i) {
            Component* c = _components[i].get();
            // Deactivating the object ends its tasks before OnDisable runs; disabling just the
            // component through SetEnabled leaves them alone.
            c->StopAllCoroutines();
            c->RunDisable();
        }
    }
    // Index loop: a hook may add children.
    for (size_t i = 0; i < _children.size(); ++i) {
        GameObject* ch = _children[i].get();
        // A child switched off itself was inactive before and stays so, and its whole branch is
        // skipped.
        if (ch->_activeSelf) ch->OnHierarchyActiveChanged(nowActive);
    }
}

void GameObject::SetLayer(int layer, bool recursive) {
    // The layer decides which camera draws the object.
    if (_layer != layer) World::MarkVisualChange();
    _layer = layer;
    if (recursive)
        for (auto& ch : _children) ch->SetLayer(layer, true);
}

void GameObject::SetSceneRecursive(Scene* s) {
    _scene = s;
    for (auto& ch : _children) ch->SetSceneRecursive(s);
}

// Hands ownership to the caller, who must keep the result or the object is freed. _parent and
// _scene are left as they were; null means that the object was in neither list.
std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    auto& list = _parent ? _parent->_children : _scene->_roots;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    return owned;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == _parent) {
        SetAsLastSibling();
        return;
    }
    // A cycle would cut the branch off from every root and make the walks up the parents endless.
    // IsChildOf does not count the object itself, hence the separate test.
    if (parent && (parent == this || parent->IsChildOf(this))) {
        PlatformLog::Write(LogLevel::Error,
                           "SetParent: an object cannot become a child of itself or of its own child");
        return;
    }
    // Read while the old parent is still in place, to be restored under the new one.
    Vector3 world = _transform.position();
    bool was = activeInHierarchy();
    std::unique_ptr<GameObject> owned = DetachFromParent();
    if (!owned) return;
    _parent = parent;
    if (parent) {
        SetSceneRecursive(parent->_scene);
        parent->_children.push_back(std::move(owned));
    } else {
        // An object moved to the top level stays in the scene it already has.
        if (!_scene) _scene = World::activeScene();
        _scene->_roots.push_back(std::move(owned));
    }
    if (worldPositionStays) _transform.SetPosition(world);
    World::MarkVisualChange();
    bool now = activeInHierarchy();
    // Hooks run last, when parent, scene and position are all final.
    if (was != now) OnHierarchyActiveChanged(now);
}

int GameObject::GetSiblingIndex() const {
    const auto& list = _parent ? _parent->_children : _scene->_roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = _parent ? _parent->_children : _scene->_roots;
    int cur = GetSiblingIndex();
    if (cur < 0) return;
    // The list holds at least this object here, so the upper bound is never below zero.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (index == cur) return;
    auto owned = std::move(list[static_cast<size_t>(cur)]);
    list.erase(list.begin() + cur);
    // The index counts positions after the removal: moving A in [A, B, C] to 2 leaves [B, C], then
    // gives [B, C, A].
    list.insert(list.begin() + index, std::move(owned));
    World::MarkVisualChange();
}

void GameObject::SetAsLastSibling() {
    const auto& list = _parent ? _parent->_children : _scene->_roots;
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

void GameObject::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// Follows one child name per path part, inactive children included; an empty path gives the object
// itself. The first child with a matching name is taken for good: if two are called "a" and only
// the second has "b", "a/b" finds nothing.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& ch : cur->_children)
            if (ch->_name == part) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

// Searches depth first, testing an object before its children, so a match deep in the first branch
// wins over a direct child further on. Without includeInactive, an object switched off hides
// everything below it.
GameObject* GameObject::FindDeep(std::string_view name, bool includeInactive) {
    if (!includeInactive && !_activeSelf) return nullptr;
    if (_name == name) return this;
    for (auto& ch : _children)
        if (auto* f = ch->FindDeep(name, includeInactive)) return f;
    return nullptr;
}

std::string GameObject::Path() const {
    std::string p = _name;
    for (const GameObject* g = _parent; g; g = g->_parent) p = g->_name + "/" + p;
    return p;
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* g = _parent; g; g = g->_parent)
        if (g == ancestor) return true;
    return false;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Set before any hook runs, because transform() and the activity checks go through this
    // pointer.
    raw->_gameObject = this;
    _components.push_back(std::move(c));
    World::MarkVisualChange();
    if (!activeInHierarchy() || _destroying) return;  // created on first activation
    if (World::deferringCreation()) {
        World::DeferCreation(raw);
        return;
    }
    raw->RunCreate();
    // OnCreate may have changed any of these, so they are tested after it.
    if (raw->_enabled && !raw->_destroyed && activeInHierarchy()) raw->RunEnable();
}

void GameObject::Walk(const std::function<void(GameObject&)>& fn, bool includeInactive) {
    if (!includeInactive && !_activeSelf) return;
    fn(*this);
    // By index, since fn may add children while the walk is under way.
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->Walk(fn, includeInactive);
}

void GameObject::Destroy(GameObject* obj) {
    if (!obj || obj->_destroying) return;
    if (Time::inFrame()) {
        World::QueueDestroy(obj);
    } else {
        DestroyImmediate(obj);
    }
}

void GameObject::Destroy(Component* c) {
    if (!c || c->_destroyed) return;
    // During a frame the component is only queued, so it stays attached when this returns.
    if (Time::inFrame()) {
        World::QueueDestroy(c);
        return;
    }
    GameObject* go = c->_gameObject;
    c->StopAllCoroutines();
    c->RunDisable();
    c->RunDestroy();
    auto& list = go->_components;
    // Looked up only after the hooks, which may have changed the list. Erasing frees the
    // component, so c is not used afterwards.
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void GameObject::DestroyImmediate(GameObject* obj) {
    if (!obj || obj->_destroying) return;
    obj->DestroyNow();
}

void GameObject::DestroyNow() {
    // Mark the whole tree first, so hooks that try to destroy parts of it again do nothing.
    Walk([](GameObject& g) { g._destroying = true; });
    bool wasActive = activeInHierarchy();
    // A std::function, so that the lambda can call itself by name. An object's components are torn
    // down before those of its children.
    std::function<void(GameObject&)> teardown = [&](GameObject& g) {
        for (size_t i = 0; i < g._components.size(); ++i) {
            Component* c = g._components[i].get();
            c->StopAllCoroutines();
            if (wasActive) c->RunDisable();
            c->RunDestroy();
        }
        for (size_t i = 0; i < g._children.size(); ++i) teardown(*g._children[i]);
    };
    teardown(*this);
    // Detached only after the hooks, so that during them the object can still reach its parent and
    // be found in the tree.
    std::unique_ptr<GameObject> owned = DetachFromParent();
    World::MarkVisualChange();
    // Frees this object and everything below it; no member may be touched after this.
    owned.reset();
}

}  // namespace Velqua::Engine
