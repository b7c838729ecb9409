// A process-wide pool of components of one type on scene objects. Get hands out an
// available one, or makes one from a template builder (or a bare object carrying a new
// component); Release takes it back. Entries are weak handles, so an object destroyed
// while pooled is skipped rather than handed out.
#pragma once

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "game/shell/Singleton.h"
#include "game/shell/TypeName.h"

namespace Velqua {

template <class T>
class SceneObjectPool : public Singleton<SceneObjectPool<T>> {
public:
    using Entry = Engine::Handle<T>;
    // Makes a fresh copy of a template and returns its component T.
    using Template = std::function<T*()>;

    static const std::vector<Entry>& available() { return _available; }
    static const std::vector<Entry>& use() { return _inUse; }

    static T* Get(const Template& item = nullptr) {
        T* found = nullptr;
        while (!_available.empty() && !found) {
            found = _available.front().Get();  // destroyed entries come back empty
            _available.erase(_available.begin());
        }
        if (!found) found = Make(item);
        if (found) _inUse.push_back(Entry(found));
        return found;
    }

    static void Release(T* item) {
        if (!item) return;
        std::lock_guard lock(_mutex);
        if (Find(_available, item) != _available.end()) return;
        _available.push_back(Entry(item));
        if (!_inUse.empty()) Erase(_inUse, item);
    }

    static void ReleaseAll() {
        size_t n = _inUse.size();
        for (size_t i = 0; i < n && !_inUse.empty(); ++i) {
            T* first = _inUse.front().Get();
            if (first)
                Release(first);
            else
                _inUse.erase(_inUse.begin());
        }
        _inUse.clear();
    }

    static void Clear() {
        _available.clear();
        _inUse.clear();
    }

    static void Remove(T* item) {
        if (!Erase(_available, item)) Erase(_inUse, item);
    }

    // Destroys every pooled object, handed out or not; the lists stay until Clear.
    static void DestroyAll() {
        for (auto* list : {&_inUse, &_available})
            for (const Entry& e : *list)
                if (T* t = e.Get()) Engine::GameObject::Destroy(t->gameObject());
    }

private:
    static T* Make(const Template& item) {
        if (item) return item();
        Engine::GameObject* go = Engine::GameObject::Create(PlainTypeName<T>());
        return go->AddComponent<T>();
    }
    static typename std::vector<Entry>::iterator Find(std::vector<Entry>& list, T* item) {
        return std::find_if(list.begin(), list.end(), [item](const Entry& e) { return e.Get() == item; });
    }
    static bool Erase(std::vector<Entry>& list, T* item) {
        auto it = Find(list, item);
        if (it == list.end()) return false;
        list.erase(it);
        return true;
    }

    static inline std::vector<Entry> _available;
    static inline std::vector<Entry> _inUse;
    static inline std::mutex _mutex;
};

}  // namespace Velqua
