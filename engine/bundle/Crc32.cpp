/*
 * Computes CRC-32 a byte at a time through a 256-entry table built at compile time.
 */
#include "engine/bundle/Crc32.h"

#include <array>

namespace Velqua::Engine {

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t Crc32::Of(std::span<const uint8_t> bytes, uint32_t previous) {
    // Undoes the closing inversion of an earlier call, so passing its result as previous continues
    // that CRC.
    uint32_t c = previous ^ 0xFFFFFFFFu;
    for (uint8_t b : bytes) c = kTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

}  // namespace Velqua::Engine
