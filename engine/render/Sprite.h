// A picture the UI draws: an asset path relative to the packaged data folder's Art/
// ("ui/button_green.svg"), its size in pixels and optional nine-slice border insets.
// A sprite is a small value; the backend loads the file on first draw and caches it.
// An empty sprite (no path) is "no picture": images without one draw a plain rectangle.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/util/Vector.h"

namespace Velqua::Engine {

// Insets of the nine-slice border in sprite pixels.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    constexpr bool operator==(const SpriteBorder&) const = default;
    bool empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
};

class Sprite {
public:
    Sprite() = default;
    // A sprite of the given size; size {0, 0} asks the backend for the picture's own size.
    explicit Sprite(std::string path, Vector2 size = {}, SpriteBorder border = {});
    // The picture at its own size (read from the file by the backend, once).
    static Sprite Load(std::string path, SpriteBorder border = {});

    const std::string& path() const { return _path; }
    // The picture's file name without its folder ("cat_face_05.svg"); what scripts and
    // dumps call the picture.
    std::string name() const {
        size_t slash = _path.find_last_of('/');
        return slash == std::string::npos ? _path : _path.substr(slash + 1);
    }
    Vector2 size() const { return _size; }
    const SpriteBorder& border() const { return _border; }
    Sprite WithBorder(SpriteBorder border) const;
    bool valid() const { return !_path.empty(); }
    explicit operator bool() const { return valid(); }
    bool operator==(const Sprite&) const = default;

    // ---- backends ----
    // Reports a picture's own size in pixels, or nothing when it cannot be read.
    using SizeProvider = std::function<std::optional<Vector2>(const std::string& path)>;
    static void SetSizeProvider(SizeProvider provider);

private:
    std::string _path;
    Vector2 _size;
    SpriteBorder _border;
};

}  // namespace Velqua::Engine
