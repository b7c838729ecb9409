/*
 * Builds sprite values and finds their sizes through the backend's provider. Sizes are cached by
 * path for the whole process, so sprites of one picture share a single read, while the border
 * stays with each sprite.
 */
#include "engine/render/Sprite.h"

#include <map>

#include "engine/core/Log.h"

namespace Velqua::Engine {

namespace {

struct SizeCache {
    Sprite::SizeProvider provider;
    // An entry without a value records a picture that could not be read, so it is neither asked
    // for nor logged again.
    std::map<std::string, std::optional<Vector2>> sizes;
};

SizeCache& Cache() {
    static SizeCache c;
    return c;
}

}  // namespace

Sprite::Sprite(std::string path, Vector2 size, SpriteBorder border)
    : _path(std::move(path)), _size(size), _border(border) {
    // One missing side is enough to replace both. Load starts from a default-constructed Sprite,
    // so it does not come back here.
    if (_size.x <= 0 || _size.y <= 0) _size = Load(_path)._size;
}

Sprite Sprite::Load(std::string path, SpriteBorder border) {
    Sprite s;
    s._path = std::move(path);
    s._border = border;
    if (s._path.empty()) return s;
    auto& c = Cache();
    auto it = c.sizes.find(s._path);
    if (it == c.sizes.end()) {
        std::optional<Vector2> size;
        if (c.provider) size = c.provider(s._path);
        // Without a backend nothing can be measured yet: do not remember the miss.
        if (!c.provider) return s;
        if (!size)
            PlatformLog::Write(LogLevel::Warning,
                               "Sprite '" + s._path + "': size unknown, the picture could not be read");
        it = c.sizes.emplace(s._path, size).first;
    }
    if (it->second) s._size = *it->second;
    return s;
}

Sprite Sprite::WithBorder(SpriteBorder border) const {
    Sprite s = *this;
    s._border = border;
    return s;
}

void Sprite::SetSizeProvider(SizeProvider provider) {
    auto& c = Cache();
    c.provider = std::move(provider);
    // Sizes and failures from the previous provider must not answer for the new one.
    c.sizes.clear();
}

}  // namespace Velqua::Engine
