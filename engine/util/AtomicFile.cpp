#include "engine/util/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/WholeFile.h"

namespace Velqua::Engine {

namespace {

std::string ErrorText(int err) {
    if (err == ENOSPC || err == EDQUOT) return "Disk full";
    return std::strerror(err);
}

}  // namespace

bool AtomicFile::Write(const std::string& path, std::string_view bytes, std::string* error) {
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::create_directories(dir, ec);
    static thread_local std::mt19937 rng{std::random_device{}()};
    std::string tmp =
        (dir / (target.filename().string() + ".tmp" + std::to_string(rng() % 1000000))).string();
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = ErrorText(errno) + " (" + tmp + ")";
        return false;
    }
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            if (error) *error = ErrorText(err) + " (" + path + ")";
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        if (error) *error = ErrorText(err) + " (" + path + ")";
        return false;
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        if (error) *error = ErrorText(err) + " (" + path + ")";
        return false;
    }
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool AtomicFile::Read(const std::string& path, std::string& out, size_t maxBytes) {
    // Only a regular file, and never waiting on a FIFO put where the file should be.
    std::optional<WholeFile::Bytes> bytes = WholeFile::Read(path, nullptr, maxBytes);
    if (!bytes) return false;
    out.assign(bytes->begin(), bytes->end());
    return true;
}

}  // namespace Velqua::Engine
