// A dictionary that enumerates its entries in the order their keys first arrived.
// The game tables rely on that order (rows in file order); storing an existing key
// again replaces the value but keeps the entry where it was. Entries never move, so
// references to values stay valid while the map grows.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

namespace Velqua {

template <class K, class V, class Hash = std::hash<K>>
class InsertionOrderedMap {
public:
    using value_type = std::pair<const K, V>;
    using iterator = typename std::deque<value_type>::iterator;
    using const_iterator = typename std::deque<value_type>::const_iterator;

    // Stores value under key: a new key goes to the end, a known key keeps its place.
    V& InsertOrAssign(const K& key, V value) {
        auto found = _index.find(key);
        if (found != _index.end()) {
            V& slot = _entries[found->second].second;
            slot = std::move(value);
            return slot;
        }
        _index.emplace(key, _entries.size());
        _entries.emplace_back(key, std::move(value));
        return _entries.back().second;
    }

    V* Find(const K& key) {
        auto found = _index.find(key);
        return found == _index.end() ? nullptr : &_entries[found->second].second;
    }
    const V* Find(const K& key) const {
        auto found = _index.find(key);
        return found == _index.end() ? nullptr : &_entries[found->second].second;
    }
    bool Contains(const K& key) const { return _index.count(key) != 0; }

    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    void clear() {
        _entries.clear();
        _index.clear();
    }

    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }

private:
    std::deque<value_type> _entries;
    std::unordered_map<K, size_t, Hash> _index;
};

}  // namespace Velqua
