/*
 * Replaces files by way of temporary ones, for a single file or a set, and reads them back whole.
 * Write is a set of one passed to WriteAll, which works in strict phases: write the temporary
 * files, flush them, rename them, flush the folders. An item that fails drops out of the later
 * phases with its own error text, while the others go on.
 */
#include "engine/util/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/WholeFile.h"

namespace Velqua::Engine {

namespace {

std::string ErrorText(int err) {
    if (err == ENOSPC || err == EDQUOT) return "Disk full";
    return std::strerror(err);
}

}  // namespace

bool AtomicFile::Write(const std::string& path, std::string_view bytes, std::string* error) {
    std::vector<Item> one(1);
    one[0].path = path;
    one[0].bytes = bytes;
    bool ok = WriteAll(one);
    if (!ok && error) *error = one[0].error;
    return ok;
}

bool AtomicFile::WriteAll(std::vector<Item>& items) {
    namespace fs = std::filesystem;
    // An fd of -1 marks an item that failed, which is how the later phases know to pass over it.
    struct Pending {
        std::string tmp;
        int fd = -1;
        int flushError = 0;
    };
    std::vector<Pending> pending(items.size());
    // Gives up one item, removing its temporary file. The errno value comes in as a copy, because
    // close and unlink may overwrite the original.
    auto fail = [&](size_t i, int err, const std::string& where) {
        Pending& p = pending[i];
        if (p.fd >= 0) ::close(p.fd);
        p.fd = -1;
        if (!p.tmp.empty()) ::unlink(p.tmp.c_str());
        items[i].ok = false;
        items[i].error = ErrorText(err) + " (" + where + ")";
    };
    // One generator per thread, so simultaneous calls share no state and need no lock.
    static thread_local std::mt19937 rng{std::random_device{}()};
    // The bytes, each into a temporary file beside its target.
    for (size_t i = 0; i < items.size(); ++i) {
        Item& item = items[i];
        item.ok = false;
        item.error.clear();
        fs::path target(item.path);
        fs::path dir = target.parent_path();
        if (dir.empty()) dir = ".";
        std::error_code ec;
        // An error here is not examined: if the folder is missing, the open below fails and
        // supplies the cause.
        fs::create_directories(dir, ec);
        Pending& p = pending[i];
        // In the target's own folder, because rename replaces a file in one step only within a
        // file system.
        p.tmp = (dir / (target.filename().string() + ".tmp" + std::to_string(rng() % 1000000))).string();
        p.fd = ::open(p.tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (p.fd < 0) {
            // Saved first, since copying the string may change errno.
            int err = errno;
            std::string where = p.tmp;
            p.tmp.clear();  // nothing was made
            fail(i, err, where);
            continue;
        }
        const char* b = item.bytes.data();
        size_t left = item.bytes.size();
        while (left > 0) {
            ssize_t n = ::write(p.fd, b, left);
            if (n < 0) {
                if (errno == EINTR) continue;
                fail(i, errno, item.path);
                break;
            }
            // One write may take only part of the bytes, so the loop goes on from where it
            // stopped.
            b += n;
            left -= static_cast<size_t>(n);
        }
    }
    // The flushes: one thread each beyond the first, so the disk is waited for once.
    std::vector<size_t> written;
    for (size_t i = 0; i < items.size(); ++i)
        if (pending[i].fd >= 0) written.push_back(i);
    // Needs no lock: each thread touches only its own element, and the vector is not resized while
    // they run.
    auto flush = [&](size_t i) {
        if (::fsync(pending[i].fd) != 0) pending[i].flushError = errno;
    };
    std::vector<std::thread> helpers;
    for (size_t k = 1; k < written.size(); ++k) {
        try {
            helpers.emplace_back(flush, written[k]);
        } catch (const std::system_error&) {
            flush(written[k]);  // no thread to be had: flushed here
        }
    }
    // The calling thread takes the first file, so three files need two helpers and a single file
    // needs none.
    if (!written.empty()) flush(written.front());
    for (std::thread& t : helpers) t.join();
    // Renames in order, then each folder flushed once.
    std::vector<std::string> folders;
    bool all = true;
    for (size_t i = 0; i < items.size(); ++i) {
        Pending& p = pending[i];
        if (p.fd < 0) {
            all = false;
            continue;
        }
        // Checked before the rename, so that content which may not have reached the disk never
        // replaces the old file.
        if (p.flushError) {
            fail(i, p.flushError, items[i].path);
            all = false;
            continue;
        }
        ::close(p.fd);
        // Keeps fail from closing the descriptor a second time if the rename below fails.
        p.fd = -1;
        if (::rename(p.tmp.c_str(), items[i].path.c_str()) != 0) {
            fail(i, errno, items[i].path);
            all = false;
            continue;
        }
        items[i].ok = true;
        fs::path dir = fs::path(items[i].path).parent_path();
        std::string folder = dir.empty() ? "." : dir.string();
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    for (const std::string& folder : folders) {
        int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    return all;
}

bool AtomicFile::Read(const std::string& path, std::string& out, size_t maxBytes) {
    // Only a regular file, and never waiting on a FIFO put where the file should be.
    std::optional<WholeFile::Bytes> bytes = WholeFile::Read(path, nullptr, maxBytes);
    // On failure out keeps its former content.
    if (!bytes) return false;
    out.assign(bytes->begin(), bytes->end());
    return true;
}

}  // namespace Velqua::Engine
