// Writes a content bundle archive: a standard zip file (so a bundle can be inspected with
// ordinary tools) whose bytes depend on its entries only. Entries are sorted by path and
// carry a fixed time stamp and fixed attributes, so the same content always gives the same
// bytes and the same hash, whoever builds it and whenever.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/Hash128.h"

namespace Velqua::Engine {

struct BundleEntry {
    std::string path;  // relative path inside the archive, '/'-separated
    std::vector<uint8_t> bytes;
};

class BundleArchiveWriter {
public:
    // Time stamp of every entry: 2020-01-01 00:00:00 in the zip's DOS format.
    static constexpr uint16_t FIXED_DOS_TIME = 0;
    static constexpr uint16_t FIXED_DOS_DATE = ((2020 - 1980) << 9) | (1 << 5) | 1;

    // False (with the reason) for a path that is not a safe entry path, a path or asset name
    // already present, or content over the archive reader's limits.
    bool Add(std::string path, std::vector<uint8_t> bytes, std::string* error = nullptr);

    // Entries sorted by path.
    std::vector<BundleEntry> SortedEntries() const;

    // The hash of the content (entry paths and bytes, in path order), independent of how the
    // zip compresses it: this is the bundle's hash in the catalogue and its manifest.
    Hash128 ContentHash() const;
    static Hash128 ContentHash(const std::vector<BundleEntry>& sortedEntries);

    // The archive's bytes; none (with the reason) if the zip library fails.
    std::optional<std::vector<uint8_t>> Finish(std::string* error = nullptr) const;

private:
    std::vector<BundleEntry> _entries;
    uint64_t _totalBytes = 0;
};

}  // namespace Velqua::Engine
