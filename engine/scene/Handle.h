// Weak handles to engine objects: an index and a generation into one slot table, so
// "has it been destroyed?" is a cheap, safe question and no one but the owner holds a
// pointer that could dangle.
#pragma once

#include <cstdint>
#include <vector>

namespace Velqua::Engine {

class Object;

class HandleTable {
public:
    struct Id {
        uint32_t index = 0;
        uint32_t generation = 0;
        bool operator==(const Id&) const = default;
    };
    static Id Register(Object* obj);
    static void Unregister(Id id);
    static Object* Resolve(Id id);

private:
    struct Slot {
        Object* ptr = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot>& Slots();
    static std::vector<uint32_t>& FreeList();
};

// A weak reference to an object of type T; empty once the object is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* obj) { Reset(obj); }

    void Reset(T* obj = nullptr);
    T* Get() const { return static_cast<T*>(HandleTable::Resolve(_id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return _id == o._id; }
    bool operator==(const T* p) const { return Get() == p; }

private:
    HandleTable::Id _id{};
};

}  // namespace Velqua::Engine
