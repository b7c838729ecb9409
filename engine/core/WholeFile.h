// Reads a file whole, with the reason when it cannot: the content loaders log that reason
// and the content build names it in its error. (Writing whole files is AtomicFile's job.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Velqua::Engine {

class WholeFile {
public:
    using Bytes = std::vector<uint8_t>;

    // The file's bytes; none (with the reason in error) when it cannot be read. Only a
    // regular file is read: a FIFO, a device or a folder at the path is refused at once
    // (the open never waits for a writer), and so is a file above maxBytes.
    static std::optional<Bytes> Read(const std::filesystem::path& path, std::string* error = nullptr,
                                     size_t maxBytes = SIZE_MAX);
};

}  // namespace Velqua::Engine
