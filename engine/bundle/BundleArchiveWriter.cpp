/*
 * Collects bundle entries in memory and turns them into the bytes of a zip archive. Add holds each
 * entry to the rules and default limits BundleArchive applies on opening, so problems show up
 * while building. Finish and ContentHash both work from a copy sorted by path, which makes their
 * results independent of the order of Add calls. Neither changes the writer, so more entries can
 * be added afterwards.
 */
#include "engine/bundle/BundleArchiveWriter.h"

#include <zip.h>

#include <algorithm>
#include <memory>

#include "engine/bundle/BundleArchive.h"
#include "engine/bundle/BundleNaming.h"

namespace Velqua::Engine {

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Regular file, rw-r--r--, in the upper half of the external attributes (Unix convention).
constexpr zip_uint32_t kUnixFileAttributes = 0100644u << 16;

// The end-of-central-directory record of an archive without entries; the zip library
// writes nothing at all for an empty archive, which would not open again.
const uint8_t kEmptyZip[22] = {'P', 'K', 5, 6};

}  // namespace

// Nothing is stored until the checks have passed, so a refused entry leaves the writer as it was.
bool BundleArchiveWriter::Add(std::string path, std::vector<uint8_t> bytes, std::string* error) {
    if (!IsSafeEntryPath(path)) {
        SetError(error, "entry path " + QuoteForLog(path) + " is not a safe relative path");
        return false;
    }
    std::string name = AssetNameOfPath(path);
    if (!IsPlainName(name)) {
        SetError(error, "entry path " + QuoteForLog(path) + " has an empty asset name");
        return false;
    }
    // The path is compared first because equal paths also have equal asset names, and the repeated
    // path is the more exact message. The scan is linear, but the entry limit bounds it.
    for (auto& e : _entries) {
        if (e.path == path) {
            SetError(error, "entry path " + QuoteForLog(path) + " is already in the archive");
            return false;
        }
        if (AssetNameOfPath(e.path) == name) {
            SetError(error, "asset name " + QuoteForLog(name) + " of " + QuoteForLog(path) +
                                " is already taken by " + QuoteForLog(e.path));
            return false;
        }
    }
    // Never write what our own reader would refuse.
    if (_entries.size() + 1 > BundleArchive::MAX_ENTRIES) {
        SetError(error, "more than " + std::to_string(BundleArchive::MAX_ENTRIES) + " entries");
        return false;
    }
    if (bytes.size() > BundleArchive::MAX_ENTRY_BYTES) {
        SetError(error, "entry " + QuoteForLog(path) + " is larger than " +
                            std::to_string(BundleArchive::MAX_ENTRY_BYTES) + " bytes");
        return false;
    }
    // The sum cannot wrap: the earlier checks keep it to at most 256 MiB plus 64 MiB.
    if (_totalBytes + bytes.size() > BundleArchive::MAX_TOTAL_BYTES) {
        SetError(error, "entries are larger than " + std::to_string(BundleArchive::MAX_TOTAL_BYTES) +
                            " bytes together");
        return false;
    }
    // Counted before the move below, which leaves bytes without its contents.
    _totalBytes += bytes.size();
    _entries.push_back({std::move(path), std::move(bytes)});
    return true;
}

// Copies the entries with their data, so it briefly doubles the memory they take. Add refuses
// repeated paths, so the order has no ties.
std::vector<BundleEntry> BundleArchiveWriter::SortedEntries() const {
    std::vector<BundleEntry> sorted = _entries;
    std::sort(sorted.begin(), sorted.end(),
              [](const BundleEntry& a, const BundleEntry& b) { return a.path < b.path; });
    return sorted;
}

Hash128 BundleArchiveWriter::ContentHash() const {
    return ContentHash(SortedEntries());
}

// The order of the entries affects the hash, so callers must pass them sorted by path, as the
// reader does too.
Hash128 BundleArchiveWriter::ContentHash(const std::vector<BundleEntry>& sortedEntries) {
    // Lengths go in first so that moving bytes between a path and its data changes the hash.
    Hash128Builder builder;
    builder.AddNumber(sortedEntries.size());
    for (auto& e : sortedEntries) {
        // Without the lengths, path "ab" with data "c" and path "a" with data "bc" would both feed
        // in "abc".
        builder.AddNumber(e.path.size());
        builder.Add(e.path);
        builder.AddNumber(e.bytes.size());
        builder.Add(e.bytes);
    }
    return builder.Finish();
}

std::optional<std::vector<uint8_t>> BundleArchiveWriter::Finish(std::string* error) const {
    std::vector<BundleEntry> sorted = SortedEntries();
    if (sorted.empty()) return std::vector<uint8_t>(std::begin(kEmptyZip), std::end(kEmptyZip));

    zip_error_t zipError;
    zip_error_init(&zipError);
    // Builds the message before zip_error_fini releases the error, and ends zipError's life, so it
    // must be the last step on a failing path.
    auto fail = [&](const std::string& what) {
        SetError(error, what + ": " + zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        return std::nullopt;
    };

    // The archive is written into a growing buffer source that we keep after closing.
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    if (!target) return fail("cannot create the archive buffer");
    // The guard gives up our own reference on every later return. If opening the archive fails,
    // that is the only reference left to release.
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> targetGuard(target, &zip_source_free);

    zip_t* za = zip_open_from_source(target, ZIP_TRUNCATE, &zipError);
    if (!za) return fail("cannot start the archive");
    // The archive now holds the source; one more reference keeps it past zip_close.
    zip_source_keep(target);
    for (auto& e : sorted) {
        // The source points into sorted without copying, and libzip reads it only in zip_close, so
        // sorted must stay untouched until then.
        zip_source_t* data = zip_source_buffer(za, e.bytes.data(), e.bytes.size(), 0);
        zip_int64_t index = data ? zip_file_add(za, e.path.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // The archive takes over the source only when the add succeeds; until then it is ours
            // to free.
            if (data) zip_source_free(data);
            // The error is copied out first because zip_discard destroys the archive that holds
            // it.
            zip_error_set(&zipError, zip_error_code_zip(zip_get_error(za)),
                          zip_error_code_system(zip_get_error(za)));
            zip_discard(za);
            return fail("cannot add " + QuoteForLog(e.path));
        }
        auto idx = static_cast<zip_uint64_t>(index);
        // A fixed time and fixed attributes keep the clock and the machine's file modes out of the
        // output, so they do not make equal entries give different bytes.
        if (zip_set_file_compression(za, idx, ZIP_CM_DEFLATE, 9) != 0 ||
            zip_file_set_dostime(za, idx, FIXED_DOS_TIME, FIXED_DOS_DATE, 0) != 0 ||
            zip_file_set_external_attributes(za, idx, 0, ZIP_OPSYS_UNIX, kUnixFileAttributes) != 0) {
            zip_error_set(&zipError, zip_error_code_zip(zip_get_error(za)),
                          zip_error_code_system(zip_get_error(za)));
            zip_discard(za);
            return fail("cannot set up " + QuoteForLog(e.path));
        }
    }
    // Compression and writing happen here. A failed close leaves the archive open, so it still has
    // to be discarded; a successful one frees za.
    if (zip_close(za) != 0) {
        zip_error_set(&zipError, zip_error_code_zip(zip_get_error(za)),
                      zip_error_code_system(zip_get_error(za)));
        zip_discard(za);
        return fail("cannot write the archive");
    }

    // The kept reference makes the finished bytes readable after the archive is gone. They are
    // copied out in chunks before the guard frees the source.
    if (zip_source_open(target) != 0) return fail("cannot read the archive back");
    std::vector<uint8_t> out;
    uint8_t chunk[64 * 1024];
    for (;;) {
        zip_int64_t n = zip_source_read(target, chunk, sizeof chunk);
        if (n < 0) {
            zip_source_close(target);
            return fail("cannot read the archive back");
        }
        if (n == 0) break;
        out.insert(out.end(), chunk, chunk + n);
    }
    zip_source_close(target);
    zip_error_fini(&zipError);
    return out;
}

}  // namespace Velqua::Engine
