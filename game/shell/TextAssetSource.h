// Where text assets (tables, strings, JSON) come from: the text bundle loader once it is
// up. Readers go through this one seam, so the loader can be swapped for a fixture.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Velqua {

class TextAssetSource {
public:
    using Getter = std::function<std::optional<std::string>(const std::string& assetName)>;
    using Releaser = std::function<void(const std::string& assetName)>;

    static std::optional<std::string> Get(const std::string& assetName) {
        return _getter ? _getter(assetName) : std::nullopt;
    }
    static void Release(const std::string& assetName) {
        if (_releaser) _releaser(assetName);
    }
    static void Set(Getter getter, Releaser releaser = nullptr) {
        _getter = std::move(getter);
        _releaser = std::move(releaser);
    }

private:
    static inline Getter _getter;
    static inline Releaser _releaser;
};

}  // namespace Velqua
