// The plain class name of a type (without namespaces or template arguments), used to
// name the objects that singletons and popups live on.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace Velqua {

inline std::string PlainTypeName(const std::type_info& info) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> d(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status),
                                                  &std::free);
    std::string n = status == 0 && d ? d.get() : info.name();
    if (auto lt = n.find('<'); lt != std::string::npos) n = n.substr(0, lt);
    if (auto c = n.rfind("::"); c != std::string::npos) n = n.substr(c + 2);
    return n;
}

template <class T>
std::string PlainTypeName() {
    return PlainTypeName(typeid(T));
}

}  // namespace Velqua
