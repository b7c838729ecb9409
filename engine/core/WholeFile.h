// Reads a file whole, with the reason when it cannot: the content loaders log that reason
// and the content build names it in its error. (Writing whole files is AtomicFile's job.)
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Velqua::Engine {

class WholeFile {
public:
    using Bytes = std::vector<uint8_t>;

    // The file's bytes; none (with the reason in error) when it cannot be read.
    static std::optional<Bytes> Read(const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace Velqua::Engine
