// The file side of the record stores: a record file is replaced whole (temporary file,
// flush, rename, folder flush), the good file it replaces is kept as a backup
// generation, and a file that cannot be read is moved aside under a timestamped name
// instead of being overwritten by the next save. Decoding is the caller's business:
// it hands in a check that says whether the bytes hold a good record.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace Velqua {

class RecordFile {
public:
    // Decodes the bytes; false when they are not a good record of the expected type.
    // `reason` says why, for the log line.
    using Decoder = std::function<bool(std::span<const uint8_t> bytes, std::string& reason)>;

    enum class ReadStatus { Missing, Loaded, LoadedFromBackup, Unreadable };

    // Files larger than this are not records of ours.
    static constexpr size_t MAX_RECORD_BYTES = 16u << 20;

    static std::string BackupPath(const std::string& path) { return path + ".bak"; }

    // Reads the record: the file, else its backup generation when the file is unreadable
    // (or gone while a backup remains). Unreadable files are moved aside and logged.
    // asidePath_, when given, receives where the first unreadable file was moved ("" when
    // none was).
    static ReadStatus Read(const std::string& path, const Decoder& decode, std::string* asidePath_ = nullptr);

    // Replaces the file with the bytes. A good current file becomes the backup first;
    // an unreadable one is moved aside. On failure returns false with error set ("Disk
    // full" for a full disk) and leaves the old file in place.
    static bool Write(const std::string& path, std::span<const uint8_t> bytes, const Decoder& verifyCurrent,
                      std::string& error);

    // Removes the file and its backup; missing files and errors are ignored.
    static void Delete(const std::string& path);

    // Removes what writes cut short by a crash left in the folder: temporary files of
    // records and backups, which never hold the only copy of anything.
    static void RemoveStaleTemporaries(const std::string& folder);

    // Moves the file to "<path>.unreadable-<UTC time>" (with a counter when that name is
    // taken) and returns the new name, "" when it could not be moved.
    static std::string MoveAside(const std::string& path);

    // Writes a whole file (temporary file, flush, rename); the default is AtomicFile.
    // Tests put in one that fails the way a full disk does.
    using FileWriter =
        std::function<bool(const std::string& path, std::span<const uint8_t> bytes, std::string& error)>;
    static void SetFileWriter(FileWriter writer);

private:
    // Reads the whole file; false when it is missing or too large to be a record.
    static bool ReadBytes(const std::string& path, std::vector<uint8_t>& out, std::string& reason);
};

}  // namespace Velqua
