// A dictionary that enumerates in insertion order: a later insert under an existing key
// replaces the value and keeps the key's first position. Lookups are hashed. Entries
// never move while the map grows, so references to values stay valid (rows of one table
// point at rows of another); only Remove and Clear invalidate them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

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
    // Stores value under key: a new key goes to the end, a known key keeps its place.
    V& InsertOrAssign(const K& key, V value) {
        V& slot = (*this)[key];
        slot = std::move(value);
        return slot;
    }
    V* Find(const K& key) {
        size_t at = Position(key, Hash{}(key));
        return at == kNone ? nullptr : &_items[at].second;
    }
    const V* Find(const K& key) const {
        size_t at = Position(key, Hash{}(key));
        return at == kNone ? nullptr : &_items[at].second;
    }
    bool Contains(const K& key) const { return Position(key, Hash{}(key)) != kNone; }
    bool Remove(const K& key) {
        size_t at = Position(key, Hash{}(key));
        if (at == kNone) return false;
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(at));
        // Every later entry moved down one place: the index is made again.
        Rebuild(_items.size());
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
    // Room for n keys without rebuilding the index (a map about to be filled from a file).
    void Reserve(size_t n) {
        if (n * 2 > _index.size()) Rebuild(n);
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    // The index: open addressing over the entries' positions, each slot with the low
    // bits of its key's hash so most mismatches are told without comparing keys.
    struct IndexSlot {
        uint32_t position = 0;  // position + 1; 0 for an empty slot
        uint32_t hash = 0;
    };

    size_t Position(const K& key, size_t hash) const {
        if (_index.empty()) return kNone;
        size_t mask = _index.size() - 1;
        auto h = static_cast<uint32_t>(hash);
        for (size_t i = Spread(hash) & mask;; i = (i + 1) & mask) {
            const IndexSlot& s = _index[i];
            if (s.position == 0) return kNone;
            if (s.hash == h && _items[s.position - 1].first == key) return s.position - 1;
        }
    }
    void Place(size_t position, size_t hash) {
        size_t mask = _index.size() - 1;
        size_t i = Spread(hash) & mask;
        while (_index[i].position != 0) i = (i + 1) & mask;
        _index[i] = IndexSlot{static_cast<uint32_t>(position + 1), static_cast<uint32_t>(hash)};
    }
    // An index for at least `keys` keys (at most half full), filled from the entries.
    void Rebuild(size_t keys) {
        size_t size = 8;
        while (size < keys * 2 || size < _items.size() * 2) size *= 2;
        std::vector<IndexSlot> fresh(size);
        _index.swap(fresh);
        for (size_t i = 0; i < _items.size(); ++i) Place(i, Hash{}(_items[i].first));
    }
    // Hashes of small integers (std::hash of an int is the int) are spread over the table.
    static size_t Spread(size_t hash) { return (hash * 0x9E3779B97F4A7C15ull) >> 17; }

    // The value under key, and whether the key is new: a new key is stored with `fresh`
    // moved in (which is left alone otherwise). The key is hashed once either way.
    std::pair<V*, bool> Slot(const K& key, V&& fresh) {
        size_t hash = Hash{}(key);
        size_t at = Position(key, hash);
        if (at != kNone) return {&_items[at].second, false};
        if ((_items.size() + 1) * 2 > _index.size()) Rebuild(_items.size() + 1);
        _items.emplace_back(key, std::move(fresh));
        Place(_items.size() - 1, hash);
        return {&_items.back().second, true};
    }

    std::deque<value_type> _items;
    std::vector<IndexSlot> _index;
};

}  // namespace Velqua::Engine
