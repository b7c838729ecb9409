// CRC-32 (the zip and PNG polynomial) of bytes. The content build records it in each
// bundle's manifest so a stored bundle file can be checked without opening it.
#pragma once

#include <cstdint>
#include <span>

namespace Velqua::Engine {

class Crc32 {
public:
    static uint32_t Of(std::span<const uint8_t> bytes, uint32_t previous = 0);
};

}  // namespace Velqua::Engine
