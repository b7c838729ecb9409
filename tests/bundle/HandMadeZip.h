// Builds zip files byte by byte (stored entries only), so tests can make archives our own
// writer refuses to make: unsafe entry paths and sizes that lie.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Velqua::Test {

struct HandMadeZipEntry {
    std::string name;
    std::vector<uint8_t> data;
    // Uncompressed size written in the headers instead of the real one.
    std::optional<uint32_t> claimedSize;
};

std::vector<uint8_t> MakeStoredZip(const std::vector<HandMadeZipEntry>& entries);

}  // namespace Velqua::Test
