// The base of everything that lives in a scene: game objects and their components.
// Each object owns a slot in the handle table for as long as it exists, so weak
// handles to it can tell when it is gone.
#pragma once

#include "engine/scene/Handle.h"

namespace Velqua::Engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    HandleTable::Id handleId() const { return _handleId; }
    // Set once destruction has been requested; the object stays readable until the end of the frame.
    bool isDestroying() const { return _destroying; }

protected:
    friend class GameObject;
    friend class World;
    bool _destroying = false;

private:
    HandleTable::Id _handleId;
};

template <class T>
void Handle<T>::Reset(T* obj) {
    _id = obj ? static_cast<const Object*>(obj)->handleId() : HandleTable::Id{};
}

}  // namespace Velqua::Engine
