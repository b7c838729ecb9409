#include "engine/core/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace Velqua::Engine {

namespace {

std::atomic<uint64_t> g_tempCounter{0};

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Closes a descriptor on every path out of a function.
class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return _fd; }
    // Closes now and reports close's own error (a delayed write error can show up here).
    int Close() {
        int rc = ::close(_fd);
        _fd = -1;
        return rc;
    }

private:
    int _fd;
};

bool WriteAll(int fd, std::span<const uint8_t> bytes, int& errorNumber) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            errorNumber = errno;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string WholeFile::IoErrorText(int errorNumber, std::string_view operation,
                                   const std::filesystem::path& path) {
    std::string text = "cannot ";
    text += operation;
    text += " ";
    text += path.string();
    text += ": ";
    text += std::strerror(errorNumber);
    if (errorNumber == ENOSPC || errorNumber == EDQUOT) text += " (disk full)";
    return text;
}

std::optional<WholeFile::Bytes> WholeFile::Read(const std::filesystem::path& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, IoErrorText(errno, "open", path));
        return std::nullopt;
    }
    Descriptor file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        SetError(error, IoErrorText(errno, "stat", path));
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        SetError(error, "cannot read " + path.string() + ": not a regular file");
        return std::nullopt;
    }
    Bytes bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    uint8_t chunk[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, IoErrorText(errno, "read", path));
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

bool WholeFile::WriteAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                                std::string* error) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";

    // A name of our own in the target's folder, so the rename stays on one file system.
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                         std::to_string(g_tempCounter.fetch_add(1)));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        SetError(error, IoErrorText(errno, "create", temp));
        return false;
    }
    Descriptor file(fd);
    auto fail = [&](int errorNumber, std::string_view operation, const std::filesystem::path& what) {
        SetError(error, IoErrorText(errorNumber, operation, what));
        if (file.Get() >= 0) file.Close();
        ::unlink(temp.c_str());
        return false;
    };

    int writeError = 0;
    if (!WriteAll(fd, bytes, writeError)) return fail(writeError, "write", path);
    if (::fsync(fd) != 0) return fail(errno, "flush", path);
    if (file.Close() != 0) return fail(errno, "close", path);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno, "replace", path);

    // Make the rename itself durable; a failure here loses nothing already written.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace Velqua::Engine
