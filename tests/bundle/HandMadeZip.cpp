/*
 * Writes a zip archive field by field, low byte first. For each entry the local header, name and
 * data go to the output while the matching central directory record collects in a second buffer,
 * which follows the last entry together with the end record. Names and claimed sizes are written
 * unchecked.
 */
#include "tests/bundle/HandMadeZip.h"

#include "engine/bundle/Crc32.h"

namespace Velqua::Test {

namespace {

// Bits above the lowest 16 are dropped: 0x0102 is written as 02 01.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

// An empty list gives just the end record of 22 bytes.
std::vector<uint8_t> MakeStoredZip(const std::vector<HandMadeZipEntry>& entries) {
    std::vector<uint8_t> out, central;
    for (auto& e : entries) {
        // Taken before the local header is written, because the central record must point at that
        // header's first byte.
        auto offset = static_cast<uint32_t>(out.size());
        uint32_t crc = Engine::Crc32::Of(e.data);
        auto size = static_cast<uint32_t>(e.data.size());
        // Replaces the uncompressed size only. The compressed size stays true, so a reader can
        // still step over the data.
        uint32_t claimed = e.claimedSize.value_or(size);
        auto nameLength = static_cast<uint32_t>(e.name.size());

        Put32(out, 0x04034b50);
        Put16(out, 10);    // version needed
        Put16(out, 0);     // flags
        Put16(out, 0);     // stored
        Put16(out, 0);     // time
        Put16(out, 0x21);  // date 1980-01-01
        Put32(out, crc);
        Put32(out, size);
        Put32(out, claimed);
        Put16(out, nameLength);
        Put16(out, 0);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.data.begin(), e.data.end());

        Put32(central, 0x02014b50);
        Put16(central, 0x031E);  // made by Unix
        Put16(central, 10);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0x21);
        Put32(central, crc);
        Put32(central, size);
        Put32(central, claimed);
        Put16(central, nameLength);
        Put16(central, 0);  // extra
        Put16(central, 0);  // comment
        Put16(central, 0);  // disk
        Put16(central, 0);  // internal attributes
        // Unix mode of a regular file, rw-r--r--, in the upper half of the external attributes.
        Put32(central, 0100644u << 16);
        Put32(central, offset);
        central.insert(central.end(), e.name.begin(), e.name.end());
    }
    // Must be read before the central records are appended, or it would point past them.
    auto centralOffset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    // The count appears twice: entries on this disk and entries in total.
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put32(out, static_cast<uint32_t>(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}

}  // namespace Velqua::Test
