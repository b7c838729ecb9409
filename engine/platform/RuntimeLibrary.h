// A shared library opened while the program runs rather than at its start, for libraries
// most runs never need (the transfer library, SDL_image): its functions are looked up by
// name. It stays loaded for the rest of the process.
#pragma once

#include <dlfcn.h>

#include <string>

namespace Velqua::Engine {

class RuntimeLibrary {
public:
    // what names the library in error texts ("the network library").
    RuntimeLibrary(const char* file, std::string what) : _what(std::move(what)) {
        _handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
        if (!_handle) {
            const char* why = dlerror();
            _error = _what + " " + file + " could not be loaded: " + (why ? why : "unknown error");
        }
    }
    // Looks a function up into fn; false (the first miss kept in error) when there is none.
    template <class F>
    bool Resolve(const char* name, F& fn) {
        fn = _handle ? reinterpret_cast<F>(dlsym(_handle, name)) : nullptr;
        if (!fn && _error.empty()) _error = _what + " has no " + name;
        return fn != nullptr;
    }
    bool ok() const { return _handle && _error.empty(); }
    // Why it is not usable; empty while it is.
    const std::string& error() const { return _error; }

private:
    void* _handle = nullptr;
    std::string _what;
    std::string _error;
};

}  // namespace Velqua::Engine
