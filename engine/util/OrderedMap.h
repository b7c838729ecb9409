// A dictionary that enumerates in insertion order: a later insert under an existing key
// replaces the value and keeps the key's first position. Lookups are hashed. Entries
// never move while the map grows, so references to values stay valid (rows of one table
// point at rows of another); only Remove and Clear invalidate them.
#pragma once

#include <cstddef>
#include <deque>
#include <unordered_map>
#include <utility>

namespace Velqua::Engine {

template <class K, class V, class Hash = std::hash<K>>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::deque<value_type>::iterator;
    using const_iterator = typename std::deque<value_type>::const_iterator;

    V& operator[](const K& key) { return *Slot(key, V{}).first; }
    void Set(const K& key, V value) {
        auto [slot, inserted] = Slot(key, std::move(value));
        if (!inserted) *slot = std::move(value);
    }
    // Room for n keys without rehashing (a map about to be filled from a file).
    void Reserve(size_t n) { _index.reserve(n); }
    // Stores value under key: a new key goes to the end, a known key keeps its place.
    V& InsertOrAssign(const K& key, V value) {
        V& slot = (*this)[key];
        slot = std::move(value);
        return slot;
    }
    V* Find(const K& key) {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_items[it->second].second;
    }
    const V* Find(const K& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_items[it->second].second;
    }
    bool Contains(const K& key) const { return _index.count(key) > 0; }
    bool Remove(const K& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return false;
        size_t pos = it->second;
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(pos));
        _index.erase(it);
        for (auto& [k, p] : _index)
            if (p > pos) --p;
        return true;
    }
    void Clear() {
        _items.clear();
        _index.clear();
    }
    void clear() { Clear(); }
    size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    iterator begin() { return _items.begin(); }
    iterator end() { return _items.end(); }
    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }

private:
    // The value under key, and whether the key is new: a new key is stored with `fresh`
    // moved in (which is left alone otherwise). The key is hashed once either way.
    std::pair<V*, bool> Slot(const K& key, V&& fresh) {
        auto [it, inserted] = _index.try_emplace(key, _items.size());
        if (!inserted) return {&_items[it->second].second, false};
        try {
            _items.emplace_back(key, std::move(fresh));
        } catch (...) {
            _index.erase(it);
            throw;
        }
        return {&_items.back().second, true};
    }

    std::deque<value_type> _items;
    std::unordered_map<K, size_t, Hash> _index;
};

}  // namespace Velqua::Engine
