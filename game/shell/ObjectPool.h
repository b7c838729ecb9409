// A process-wide pool of plain objects of one type: Get hands out an instance (a reused
// one when available, else a new one) and Release takes it back for the next Get. Items
// are not reset on the way back; whoever takes one clears what it needs. Only Release
// locks, so use a pool from one thread at a time (the main thread in practice).
#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "game/shell/Singleton.h"

namespace Velqua {

template <class T>
class ObjectPool : public Singleton<ObjectPool<T>> {
public:
    using Item = std::shared_ptr<T>;

    static const std::vector<Item>& available() { return _available; }
    static const std::vector<Item>& use() { return _inUse; }

    static Item Get() {
        Item item;
        while (!_available.empty() && !item) {
            item = _available.front();
            _available.erase(_available.begin());  // an empty entry is simply dropped
        }
        if (!item) item = std::make_shared<T>();
        _inUse.push_back(item);
        return item;
    }

    static void Release(const Item& item) {
        if (!item) return;
        std::lock_guard lock(_mutex);
        if (std::find(_available.begin(), _available.end(), item) != _available.end()) return;
        _available.push_back(item);
        if (!_inUse.empty()) Erase(_inUse, item);
    }

    static void ReleaseAll() {
        size_t n = _inUse.size();
        for (size_t i = 0; i < n && !_inUse.empty(); ++i) Release(_inUse.front());
        _inUse.clear();
    }

    static void Clear() {
        _available.clear();
        _inUse.clear();
    }

    static void Remove(const Item& item) {
        if (!Erase(_available, item)) Erase(_inUse, item);
    }

private:
    static bool Erase(std::vector<Item>& list, const Item& item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return false;
        list.erase(it);
        return true;
    }

    static inline std::vector<Item> _available;
    static inline std::vector<Item> _inUse;
    static inline std::mutex _mutex;
};

}  // namespace Velqua
