// A list and a dictionary marked as storable, so they can be written as records of their
// own (the timers keep their items in a SerializableList). The dictionary enumerates in
// insertion order, as the stored records list their entries.
#pragma once

#include <vector>

#include "engine/util/OrderedMap.h"

namespace Velqua {

template <class T>
class SerializableList : public std::vector<T> {
public:
    using std::vector<T>::vector;
};

template <class T, class T2>
class SerializableDictionary : public Engine::OrderedMap<T, T2> {};

}  // namespace Velqua
