/*
 * Opens a zip through libzip, indexes its usable entries by asset name and inflates an entry each
 * time it is read. The open functions only obtain a zip handle; Open then judges the claimed sizes
 * and fills _assets and _byName, which the lookups share. Reads by name go through Find and then
 * ReadEntry, while ContentHash runs ReadEntry over the whole index. An archive opened from memory
 * reads out of _data, so that buffer has to stay unchanged for as long as _zip is open.
 */
#include "engine/bundle/BundleArchive.h"

#include <zip.h>

#include <algorithm>

#include "engine/bundle/BundleArchiveWriter.h"
#include "engine/bundle/BundleNaming.h"
#include "engine/core/Log.h"

namespace Velqua::Engine {

namespace {

// The text belongs to the temporary error object, so it is copied into a string before
// zip_error_fini frees it.
std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string ZipErrorText(zip_error_t* error) {
    return error ? zip_error_strerror(error) : "unknown zip error";
}

// The log line names the origin, but the caller's error gets the bare reason. Refuse only reports;
// the caller still has to return null itself.
void Refuse(std::string* error, const std::string& origin, const std::string& reason) {
    std::string line = "BundleArchive: refused " + origin + ": " + reason;
    PlatformLog::Write(LogLevel::Error, line);
    if (error) *error = reason;
}

}  // namespace

std::unique_ptr<BundleArchive> BundleArchive::OpenFile(const std::filesystem::path& path, std::string* error,
                                                       const Limits& limits) {
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<BundleArchive> archive(new BundleArchive());
    archive->_origin = path.string();
    // The zip library takes an empty file for an empty archive; for us it is a lost write.
    std::error_code ec;
    // A missing path or one that is not a regular file falls through to zip_open, which then
    // supplies the reason.
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec) {
        Refuse(error, archive->_origin, "the file is empty");
        return nullptr;
    }
    int code = 0;
    zip* handle = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!handle) {
        Refuse(error, archive->_origin, "not a readable archive: " + ZipErrorText(code));
        return nullptr;
    }
    return Open(std::move(archive), handle, error, limits);
}

std::unique_ptr<BundleArchive> BundleArchive::OpenBytes(std::span<const uint8_t> bytes, std::string* error,
                                                        const Limits& limits) {
    // The caller's span may not outlive this call, so its bytes are copied; the temporary vector
    // selects the overload that takes ownership.
    return OpenBytes(Bytes(bytes.begin(), bytes.end()), error, limits);
}

std::unique_ptr<BundleArchive> BundleArchive::OpenBytes(Bytes&& bytes, std::string* error,
                                                        const Limits& limits) {
    std::unique_ptr<BundleArchive> archive(new BundleArchive());
    archive->_origin = "<memory>";
    if (bytes.empty()) {
        Refuse(error, archive->_origin, "no data");
        return nullptr;
    }
    // The bytes move into the archive before the source is created, because the source points at
    // them without copying (the 0 argument also tells libzip not to free them).
    archive->_data = std::move(bytes);
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source =
        zip_source_buffer_create(archive->_data.data(), archive->_data.size(), 0, &zipError);
    if (!source) {
        Refuse(error, archive->_origin, "cannot read the data: " + ZipErrorText(&zipError));
        zip_error_fini(&zipError);
        return nullptr;
    }
    zip* handle = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
    if (!handle) {
        // A failed open leaves the source with us, so it is freed here. After a successful open
        // the zip handle owns it.
        zip_source_free(source);
        Refuse(error, archive->_origin, "not a readable archive: " + ZipErrorText(&zipError));
        zip_error_fini(&zipError);
        return nullptr;
    }
    zip_error_fini(&zipError);
    return Open(std::move(archive), handle, error, limits);
}

// Takes over the handle first, so that each early return destroys the archive and thereby closes
// the zip. Exceeded limits and unreadable entries refuse the whole archive; an unusable path or a
// taken name costs only that entry.
std::unique_ptr<BundleArchive> BundleArchive::Open(std::unique_ptr<BundleArchive> archive, zip* handle,
                                                   std::string* error, const Limits& limits) {
    archive->_zip = handle;
    zip_int64_t count = zip_get_num_entries(handle, 0);
    if (count < 0 || static_cast<uint64_t>(count) > limits.maxEntries) {
        Refuse(error, archive->_origin,
               "holds " + std::to_string(count) + " entries, more than the limit of " +
                   std::to_string(limits.maxEntries));
        return nullptr;
    }
    uint64_t total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(handle, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            Refuse(error, archive->_origin, "entry " + std::to_string(i) + " cannot be read");
            return nullptr;
        }
        // Sizes are what a read would allocate: judge them before anything is inflated.
        if (st.size > limits.maxEntryBytes) {
            Refuse(error, archive->_origin,
                   "entry " + QuoteForLog(st.name) + " claims " + std::to_string(st.size) +
                       " bytes, more than the limit of " + std::to_string(limits.maxEntryBytes));
            return nullptr;
        }
        // Added before the skips below, so skipped entries count towards the total as well. With
        // the default limits, four entries of 64 MiB make exactly 256 MiB and pass, and one
        // further byte is refused. Checking after each addition also keeps the default-limit sum
        // far from overflow.
        total += st.size;
        if (total > limits.maxTotalBytes) {
            Refuse(error, archive->_origin,
                   "entries claim more than " + std::to_string(limits.maxTotalBytes) + " bytes together");
            return nullptr;
        }
        std::string_view path = st.name;
        if (!path.empty() && path.back() == '/') continue;  // a folder entry
        if (!IsSafeEntryPath(path)) {
            PlatformLog::Write(LogLevel::Error, "BundleArchive: skipped entry " + QuoteForLog(path) + " of " +
                                                    archive->_origin + ": not a safe relative path");
            continue;
        }
        std::string name = AssetNameOfPath(path);
        if (!IsPlainName(name)) {
            PlatformLog::Write(LogLevel::Error, "BundleArchive: skipped entry " + QuoteForLog(path) + " of " +
                                                    archive->_origin + ": its asset name is empty");
            continue;
        }
        // The first entry keeps the name. Since names are cut at the first '.', ui/icon.png and
        // hud/icon.json both ask for "icon" and the later one is dropped.
        if (archive->_byName.count(name)) {
            PlatformLog::Write(LogLevel::Error, "BundleArchive: skipped entry " + QuoteForLog(path) + " of " +
                                                    archive->_origin + ": asset name " + QuoteForLog(name) +
                                                    " is already taken");
            continue;
        }
        // The map stores the position the asset is about to take in _assets, so this must run
        // before the push_back. That position differs from the zip index i once something was
        // skipped: with a folder as entry 0, the first asset has position 0 and index 1.
        archive->_byName.emplace(name, archive->_assets.size());
        archive->_assets.push_back({name, std::string(path), st.size, i});
    }
    return archive;
}

BundleArchive::~BundleArchive() {
    Unload();
}

// The zip is discarded before _data goes, because its source may still point there. Swapping with
// an empty vector gives the memory back, which clear() would not. Pointers obtained from Find or
// Assets dangle afterwards. The destructor may repeat the call, as _zip is null by then.
void BundleArchive::Unload() {
    if (_zip) zip_discard(_zip);
    _zip = nullptr;
    Bytes().swap(_data);
    _assets.clear();
    _byName.clear();
}

std::vector<std::string> BundleArchive::AssetNames() const {
    std::vector<std::string> names;
    names.reserve(_assets.size());
    for (auto& a : _assets) names.push_back(a.name);
    return names;
}

// The exact match uses the map; the fallback scans in entry order. If "Icon" and "icon" are both
// present, "ICON" finds whichever entry came first. The pointer refers into _assets and lasts
// until Unload or destruction.
const BundleArchive::Asset* BundleArchive::Find(std::string_view assetName) const {
    if (auto it = _byName.find(assetName); it != _byName.end()) return &_assets[it->second];
    std::string lower = ToLowerAscii(assetName);
    for (auto& a : _assets)
        if (ToLowerAscii(a.name) == lower) return &a;
    return nullptr;
}

std::optional<std::string> BundleArchive::EntryPath(std::string_view assetName) const {
    if (const Asset* a = Find(assetName)) return a->entryPath;
    return std::nullopt;
}

// Succeeds only if the data ends without a read error at exactly the claimed size, so a caller
// never gets partial bytes. The archive must still be loaded. It does not log; callers add the
// path and origin to the reason.
std::optional<BundleArchive::Bytes> BundleArchive::ReadEntry(const Asset& asset, std::string* error) const {
    zip_file_t* file = zip_fopen_index(_zip, asset.index, 0);
    if (!file) {
        if (error) *error = ZipErrorText(zip_get_error(_zip));
        return std::nullopt;
    }
    // Read past the claimed size: data longer than its header says is damaged (or hostile),
    // and reading to the end lets the zip library check the CRC. The buffer grows with the
    // data that really arrives, not with what the header claims.
    Bytes bytes;
    // Reserves at most 1 MiB up front: an entry claiming 64 MiB gets 1 MiB and grows from there.
    bytes.reserve(static_cast<size_t>(std::min<uint64_t>(asset.size, 1u << 20)));
    uint8_t chunk[64 * 1024];
    uint64_t got = 0;
    for (;;) {
        zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
        if (n < 0) {
            if (error) *error = ZipErrorText(zip_file_get_error(file));
            zip_fclose(file);
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<uint64_t>(n);
        // Tested before the insert, so the buffer never holds more than the claimed size. For a
        // claim of 100000 bytes, reads of 65536 and 34464 are accepted, and the next must return
        // 0.
        if (got > asset.size) {
            if (error) *error = "more data than the entry claims";
            zip_fclose(file);
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    zip_fclose(file);
    if (got != asset.size) {
        if (error) *error = "less data than the entry claims";
        return std::nullopt;
    }
    return bytes;
}

std::optional<BundleArchive::Bytes> BundleArchive::ReadBytes(std::string_view assetName) const {
    const Asset* asset = Find(assetName);
    if (!asset) return std::nullopt;
    std::string reason;
    std::optional<Bytes> bytes = ReadEntry(*asset, &reason);
    if (!bytes) {
        PlatformLog::Write(LogLevel::Error, "BundleArchive: cannot read " + QuoteForLog(asset->entryPath) +
                                                " of " + _origin + ": " + reason);
    }
    return bytes;
}

std::optional<std::string> BundleArchive::ReadText(std::string_view assetName) const {
    std::optional<Bytes> bytes = ReadBytes(assetName);
    if (!bytes) return std::nullopt;
    size_t skip = 0;
    // The size test comes first so that shorter files are not indexed past their end. A file
    // holding just the mark becomes an empty string.
    if (bytes->size() >= 3 && (*bytes)[0] == 0xEF && (*bytes)[1] == 0xBB && (*bytes)[2] == 0xBF) skip = 3;
    return std::string(bytes->begin() + static_cast<std::ptrdiff_t>(skip), bytes->end());
}

// Hashes entry paths and inflated bytes, so compression settings and entry order do not matter.
// Entries skipped on opening are not included. The contents of all assets are in memory together
// while this runs.
std::optional<Hash128> BundleArchive::ContentHash() const {
    std::vector<BundleEntry> entries;
    entries.reserve(_assets.size());
    for (auto& a : _assets) {
        std::string reason;
        std::optional<Bytes> bytes = ReadEntry(a, &reason);
        if (!bytes) {
            PlatformLog::Write(LogLevel::Error, "BundleArchive: cannot read " + QuoteForLog(a.entryPath) +
                                                    " of " + _origin + ": " + reason);
            return std::nullopt;
        }
        entries.push_back({a.entryPath, std::move(*bytes)});
    }
    // Must order entries exactly as the writer's SortedEntries does, or equal contents would hash
    // differently.
    std::sort(entries.begin(), entries.end(),
              [](const BundleEntry& x, const BundleEntry& y) { return x.path < y.path; });
    return BundleArchiveWriter::ContentHash(entries);
}

}  // namespace Velqua::Engine
