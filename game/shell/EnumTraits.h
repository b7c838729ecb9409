// Names of enumeration members, for the enumerations whose names are read or written as
// text (save files, requests, dumps). Each enumeration that needs it specialises
// EnumTraits with its members in declaration order.
#pragma once

#include <string_view>
#include <utility>

namespace Velqua {

template <class T>
struct EnumTraits;  // static constexpr std::pair<std::string_view, T> members[] = {...};

template <class T>
std::string_view EnumName(T value) {
    for (auto& [name, v] : EnumTraits<T>::members)
        if (v == value) return name;
    return {};
}

}  // namespace Velqua
