/*
 * Keeps the slot table behind weak handles. Constructing an Object takes a slot and destroying it
 * retires the slot, while Resolve turns an index and generation back into a pointer, or null once
 * that pair is stale. Freed indices are reused, so the generation is what tells an old handle from
 * the slot's new occupant.
 */
#include "engine/scene/Handle.h"

#include "engine/scene/Object.h"

namespace Velqua::Engine {

std::vector<HandleTable::Slot>& HandleTable::Slots() {
    // Never destroyed: objects owned by other statics unregister during process exit.
    static auto* slots = new std::vector<Slot>(1);  // index 0 is the empty handle
    return *slots;
}

std::vector<uint32_t>& HandleTable::FreeList() {
    static auto* free = new std::vector<uint32_t>();
    return *free;
}

HandleTable::Id HandleTable::Register(Object* obj) {
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].ptr = obj;
    return {index, slots[index].generation};
}

void HandleTable::Unregister(Id id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return;
    Slot& s = slots[id.index];
    if (s.generation != id.generation) return;
    s.ptr = nullptr;
    // Makes ids already handed out stale: after {5, 1} is unregistered, slot 5 goes out again as
    // {5, 2}.
    ++s.generation;
    FreeList().push_back(id.index);
}

Object* HandleTable::Resolve(Id id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return nullptr;
    const Slot& s = slots[id.index];
    return s.generation == id.generation ? s.ptr : nullptr;
}

Object::Object() : _handleId(HandleTable::Register(this)) {}
Object::~Object() {
    HandleTable::Unregister(_handleId);
}

}  // namespace Velqua::Engine
