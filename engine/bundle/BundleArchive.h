// A loaded content bundle archive (a zip file) and the assets in it. An asset is addressed
// by its name, the file name of its entry cut at the first '.', as the content loaders
// look assets up; the full entry path is kept too. Archives can come from a server, so
// opening one checks it first: entries whose paths are not safe plain names are skipped
// with a log line, and an archive whose entries claim more bytes than the limits allow
// (a zip bomb) is refused. Use from one thread at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/Hash128.h"

struct zip;

namespace Velqua::Engine {

// What an archive may claim before it is refused; the defaults suit every bundle we make.
struct BundleArchiveLimits {
    // Most entries an archive may hold.
    static constexpr uint64_t MAX_ENTRIES = 4096;
    // Largest uncompressed size one entry may claim.
    static constexpr uint64_t MAX_ENTRY_BYTES = 64ull << 20;
    // Largest uncompressed size all entries together may claim.
    static constexpr uint64_t MAX_TOTAL_BYTES = 256ull << 20;

    uint64_t maxEntries = MAX_ENTRIES;
    uint64_t maxEntryBytes = MAX_ENTRY_BYTES;
    uint64_t maxTotalBytes = MAX_TOTAL_BYTES;
};

class BundleArchive {
public:
    using Bytes = std::vector<uint8_t>;
    using Limits = BundleArchiveLimits;
    static constexpr uint64_t MAX_ENTRIES = Limits::MAX_ENTRIES;
    static constexpr uint64_t MAX_ENTRY_BYTES = Limits::MAX_ENTRY_BYTES;
    static constexpr uint64_t MAX_TOTAL_BYTES = Limits::MAX_TOTAL_BYTES;

    struct Asset {
        std::string name;       // file name up to its first '.'
        std::string entryPath;  // full path inside the archive
        uint64_t size = 0;      // uncompressed bytes
        uint64_t index = 0;     // entry index in the zip
    };

    // None (with a log line and the reason in error) when the data is not a usable archive.
    static std::unique_ptr<BundleArchive> OpenFile(const std::filesystem::path& path,
                                                   std::string* error = nullptr, const Limits& limits = {});
    static std::unique_ptr<BundleArchive> OpenBytes(std::span<const uint8_t> bytes,
                                                    std::string* error = nullptr, const Limits& limits = {});
    static std::unique_ptr<BundleArchive> OpenBytes(Bytes&& bytes, std::string* error = nullptr,
                                                    const Limits& limits = {});

    ~BundleArchive();
    BundleArchive(const BundleArchive&) = delete;
    BundleArchive& operator=(const BundleArchive&) = delete;

    // Closes the archive and frees its data; afterwards it holds no assets.
    void Unload();
    bool IsLoaded() const { return _zip != nullptr; }

    // Asset names in entry order.
    std::vector<std::string> AssetNames() const;
    const std::vector<Asset>& Assets() const { return _assets; }
    // Exact name first, otherwise the first name equal ignoring ASCII case.
    const Asset* Find(std::string_view assetName) const;
    bool Contains(std::string_view assetName) const { return Find(assetName) != nullptr; }
    std::optional<std::string> EntryPath(std::string_view assetName) const;

    // The asset's bytes; none (with a log line) when it is absent or its data is damaged.
    std::optional<Bytes> ReadBytes(std::string_view assetName) const;
    // The asset as text, without a leading UTF-8 byte order mark.
    std::optional<std::string> ReadText(std::string_view assetName) const;

    // The same content hash the writer computes; none if an entry cannot be read.
    std::optional<Hash128> ContentHash() const;

    // Where the archive came from, for log lines: the file path or "<memory>".
    const std::string& Origin() const { return _origin; }

private:
    BundleArchive() = default;
    static std::unique_ptr<BundleArchive> Open(std::unique_ptr<BundleArchive> archive, zip* handle,
                                               std::string* error, const Limits& limits);
    std::optional<Bytes> ReadEntry(const Asset& asset, std::string* error) const;

    zip* _zip = nullptr;
    Bytes _data;  // backing store when opened from bytes
    std::string _origin;
    std::vector<Asset> _assets;
    std::map<std::string, size_t, std::less<>> _byName;
};

}  // namespace Velqua::Engine
