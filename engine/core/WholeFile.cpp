/*
 * Reads a regular file into memory in 64 KiB chunks, or returns none with a reason. Read opens the
 * path first and then checks kind and size on the open descriptor, so the checks concern the very
 * file that is read, even if the path is replaced meanwhile. The Descriptor guard closes it on
 * each way out.
 */
#include "engine/core/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Velqua::Engine {

namespace {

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
    // A copy would close the same descriptor twice.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

private:
    int _fd;
};

std::string IoErrorText(int errorNumber, std::string_view operation, const std::filesystem::path& path) {
    return "cannot " + std::string(operation) + " " + path.string() + ": " + std::strerror(errorNumber);
}

}  // namespace

std::optional<WholeFile::Bytes> WholeFile::Read(const std::filesystem::path& path, std::string* error,
                                                size_t maxBytes) {
    // Non-blocking, so a FIFO at the path cannot hold the open until someone writes to it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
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
    // Checked before the reserve below, so a file over the limit costs no memory.
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        SetError(error, "cannot read " + path.string() + ": file of " + std::to_string(st.st_size) +
                            " bytes is too large");
        return std::nullopt;
    }
    // A regular file reads the same either way; back to blocking reads for it.
    if (int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    Bytes bytes;
    // The size is only a hint for the buffer; the loop reads until the end of the file, whatever
    // fstat reported.
    bytes.reserve(static_cast<size_t>(st.st_size));
    uint8_t chunk[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            // A signal interrupted the read before any data came; trying again loses nothing.
            if (errno == EINTR) continue;
            SetError(error, IoErrorText(errno, "read", path));
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
        // Tested after the append, so the buffer passes the limit by one chunk at most. A file of
        // exactly maxBytes is accepted.
        if (bytes.size() > maxBytes) {  // it grew while being read
            SetError(error, "cannot read " + path.string() + ": the file grew past " +
                                std::to_string(maxBytes) + " bytes");
            return std::nullopt;
        }
    }
    return bytes;
}

}  // namespace Velqua::Engine
