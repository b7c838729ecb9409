// The tables' dictionaries: rows enumerate in file order, a later row with a known id
// replaces the value and keeps the first position, and references to rows stay valid.
#pragma once

#include <functional>

#include "engine/util/OrderedMap.h"

namespace Velqua {

template <class K, class V, class Hash = std::hash<K>>
using InsertionOrderedMap = Engine::OrderedMap<K, V, Hash>;

}  // namespace Velqua
