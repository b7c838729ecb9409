/*
 * Reads, replaces and deletes record files, each paired with a backup path. Read tries the file
 * and then the backup, passing the bytes to the caller's decoder; a file that fails is renamed
 * aside so that a later save does not cover it. Write judges the current file first, makes a good
 * one the backup, and only then gives the new bytes to the installed writer or, without one, to
 * AtomicFile. That writer is one value shared by the whole process.
 */
#include "game/save/RecordFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/WholeFile.h"
#include "engine/time/Clock.h"
#include "engine/util/AtomicFile.h"
#include "game/shell/Debug.h"

namespace Velqua {

namespace fs = std::filesystem;

namespace {

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// A rename is sure to survive a power loss only once its folder is flushed. A bare file name has
// an empty parent path, so the working folder is flushed instead.
void SyncFolder(const std::string& path) {
    fs::path dir = fs::path(path).parent_path();
    if (dir.empty()) dir = ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Makes `backup` a second name of the file at `path` (the old bytes, which the rename of
// the new record will not touch), replacing an older backup in one step.
bool LinkAsBackup(const std::string& path, const std::string& backup) {
    // link() refuses a name that exists, so the link is made under a temporary name, after
    // clearing any leftover, and rename() then swaps it in. Until that rename the older backup
    // stays whole.
    std::string tmp = backup + ".tmp";
    ::unlink(tmp.c_str());
    if (::link(path.c_str(), tmp.c_str()) != 0) return false;
    // After a failed write, backup may already name this same file. POSIX rename() then does
    // nothing and reports success, and the temporary name goes at the next unlink.
    if (::rename(tmp.c_str(), backup.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

// Empty until SetFileWriter is called; Write takes an empty function as the sign to use
// AtomicFile.
RecordFile::FileWriter& CurrentWriter() {
    static RecordFile::FileWriter writer;
    return writer;
}

}  // namespace

void RecordFile::SetFileWriter(FileWriter writer) {
    CurrentWriter() = std::move(writer);
}

bool RecordFile::ReadBytes(const std::string& path, std::vector<uint8_t>& out, std::string& reason) {
    // Only a regular file: a FIFO, a device or a folder at the record's path is unreadable
    // at once instead of holding start-up.
    std::string error;
    // The limit is 16 << 20, that is 16,777,216 bytes. The message test below changes only the
    // wording of reason, not the outcome.
    std::optional<Engine::WholeFile::Bytes> bytes = Engine::WholeFile::Read(path, &error, MAX_RECORD_BYTES);
    if (!bytes) {
        reason = error.find("too large") != std::string::npos || error.find("grew past") != std::string::npos
                     ? "the file is too large for a record"
                     : error;
        return false;
    }
    out = std::move(*bytes);
    return true;
}

std::string RecordFile::MoveAside(const std::string& path) {
    std::string stamp = Engine::DeviceClock::UtcNow().Format("yyyyMMdd-HHmmss");
    std::string aside = path + ".unreadable-" + stamp;
    // Two files moved in the same second would get the same name, and the rename would replace the
    // first; the second therefore ends in "-1", a third in "-2".
    for (int i = 1; Exists(aside); ++i) aside = path + ".unreadable-" + stamp + "-" + std::to_string(i);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) return {};
    SyncFolder(path);
    return aside;
}

RecordFile::ReadStatus RecordFile::Read(const std::string& path, const Decoder& decode,
                                        std::string* asidePath_) {
    bool sawUnreadable = false;
    if (asidePath_) asidePath_->clear();
    auto tryOne = [&](const std::string& file) {
        // An absent file leaves sawUnreadable unset, which is what separates Missing from
        // Unreadable at the end.
        if (!Exists(file)) return false;
        std::vector<uint8_t> bytes;
        std::string reason;
        bool good = ReadBytes(file, bytes, reason);
        if (good && bytes.empty()) {
            reason = "empty file";
            good = false;
        }
        if (good) good = decode(bytes, reason);
        if (good) return true;
        sawUnreadable = true;
        std::string aside = MoveAside(file);
        // The first failure wins, so when both generations are bad the caller gets the main file's
        // place. If the move failed, that place is the original path.
        if (asidePath_ && asidePath_->empty()) *asidePath_ = aside.empty() ? file : aside;
        Debug::LogError("Record file unreadable (" + reason + "): " + file +
                        (aside.empty() ? std::string("; could not move it aside") : "; kept as " + aside));
        return false;
    };
    if (tryOne(path)) return ReadStatus::Loaded;
    const std::string backup = BackupPath(path);
    // A good backup is read where it lies and not renamed back; the next Write puts a file at path
    // again.
    if (tryOne(backup)) {
        Debug::LogWarning("Record restored from its backup generation: " + backup);
        return ReadStatus::LoadedFromBackup;
    }
    return sawUnreadable ? ReadStatus::Unreadable : ReadStatus::Missing;
}

bool RecordFile::Write(const std::string& path, std::span<const uint8_t> bytes, const Decoder& verifyCurrent,
                       std::string& error) {
    if (path.empty()) {
        error = "no file name";
        return false;
    }
    // With no file at path this whole step is skipped, so a record just restored from its backup
    // keeps that backup while the new file is written.
    if (Exists(path)) {
        std::vector<uint8_t> current;
        std::string reason;
        bool good = ReadBytes(path, current, reason) && !current.empty();
        if (good && verifyCurrent) good = verifyCurrent(current, reason);
        // Only a file that passed the check may become the backup; otherwise a damaged file would
        // push out the last good generation. Without verifyCurrent, any readable file that is not
        // empty passes.
        if (good) {
            // A failed link (a file system without hard links) costs a copy instead.
            if (!LinkAsBackup(path, BackupPath(path))) {
                std::string backupError;
                if (!Engine::AtomicFile::Write(BackupPath(path), current, &backupError))
                    Debug::LogWarning("Record backup not written (" + backupError + "): " + BackupPath(path));
            }
        } else {
            std::string aside = MoveAside(path);
            Debug::LogError(
                "Record file unreadable before saving (" + reason + "): " + path +
                (aside.empty() ? std::string("; could not move it aside") : "; kept as " + aside));
        }
    }
    if (CurrentWriter()) return CurrentWriter()(path, bytes, error);
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return Engine::AtomicFile::Write(path, view, &error);
}

void RecordFile::RemoveStaleTemporaries(const std::string& folder) {
    std::error_code ec;
    // Names are collected first and removed afterwards, so the folder does not change under the
    // iterator. A folder that cannot be opened yields an empty list.
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Both tests are needed: "a.dat.bak.tmp", the kind of name LinkAsBackup makes, does not
        // contain ".dat.tmp".
        if (name.find(".dat.tmp") != std::string::npos || name.find(".dat.bak.tmp") != std::string::npos)
            stale.push_back(it->path());
    }
    for (const fs::path& p : stale) fs::remove(p, ec);
}

void RecordFile::Delete(const std::string& path) {
    // BackupPath would turn an empty path into ".bak" in the working folder.
    if (path.empty()) return;
    std::error_code ec;
    fs::remove(path, ec);
    fs::remove(BackupPath(path), ec);
}

}  // namespace Velqua
