// Damages a PNG file's compressed pixels, its zlib header with them, and leaves its header
// whole: its size can still be read, its pixels by no reader.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Velqua::Test {

// false: the file has no pixel data to damage.
inline bool DamagePngPixels(const std::filesystem::path& file) {
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t idat = bytes.find("IDAT");
    if (idat == std::string::npos) return false;
    for (size_t i = idat + 4; i < idat + 24 && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return true;
}

}  // namespace Velqua::Test
