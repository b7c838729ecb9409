// The key a caller holds the input cover with: any enumeration value. Two keys are equal
// only when both their enumeration type and their value are equal, so request kinds of
// different rooms never release each other's hold.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "game/shell/TypeName.h"

namespace Velqua {

class CoverKey {
public:
    template <class E>
    requires std::is_enum_v<E> CoverKey(E value)  // NOLINT: any enumeration value converts to a key
        : _type(typeid(E)), _info(&typeid(E)), _value(static_cast<int64_t>(value)) {}

    bool operator==(const CoverKey& o) const { return _type == o._type && _value == o._value; }
    // "E_Type.AD"-like text for logs.
    std::string ToString() const { return PlainTypeName(*_info) + "." + std::to_string(_value); }

private:
    std::type_index _type;
    const std::type_info* _info;
    int64_t _value;
};

}  // namespace Velqua
