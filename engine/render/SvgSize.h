// What the game needs to know of a vector picture before drawing it: the size its file
// declares, and a cheap way to tell that a file is still the one something was made from.
// Shared by the picture cache and the content build's atlas tool, which records both in the
// atlas index so the game measures its pictures without reading them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "engine/util/Vector.h"

namespace Velqua::Engine {

// The size an SVG file declares on its root element (width and height in pixels, with or
// without "px"); none when it declares no usable size.
std::optional<Vector2> DeclaredSvgSize(std::span<const uint8_t> bytes);

// A file's size and last change, as the file system reports them; none when it is not a
// regular file. Any write to a file changes its stamp.
struct FileStamp {
    uint64_t bytes = 0;
    int64_t changedNs = 0;  // last modification, nanoseconds since the epoch
    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> StampOf(const std::filesystem::path& path);
// The same of a file named relative to an open folder (dirFd, as from open(O_DIRECTORY)).
std::optional<FileStamp> StampOf(int dirFd, const char* relative);

}  // namespace Velqua::Engine
