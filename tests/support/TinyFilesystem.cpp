/*
 * Mounts a size-limited tmpfs over a TempDir and uses up its space with one filler file. The
 * constructor stops at the first refusal and keeps its reason, so callers ask ok() before they
 * call Fill or Free.
 */
#include "tests/support/TinyFilesystem.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace Velqua::Test {

namespace {

// One private mount namespace for the whole test process, made on first use.
bool PrivateNamespace(std::string& reason) {
    // The outcome holds for the whole process: a refusal is not tried again, and later objects get
    // the same reason.
    static int state = 0;  // 0 not tried, 1 made, -1 refused
    static std::string why;
    if (state == 0) {
        if (unshare(CLONE_NEWNS) != 0) {
            why = std::string("unshare(CLONE_NEWNS) refused: ") + std::strerror(errno);
            state = -1;
        } else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            why = std::string("making the mounts private refused: ") + std::strerror(errno);
            state = -1;
        } else {
            state = 1;
        }
    }
    reason = why;
    return state == 1;
}

std::filesystem::path FillerPath(const std::filesystem::path& root) {
    return root / ".filler";
}

}  // namespace

TinyFilesystem::TinyFilesystem(size_t bytes) {
    if (!PrivateNamespace(_reason)) return;
    std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tmpfs", _dir.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        _reason = std::string("mounting a tmpfs refused: ") + std::strerror(errno);
        return;
    }
    _mounted = true;
}

TinyFilesystem::~TinyFilesystem() {
    // Runs before _dir is destroyed, so the folder is no longer a mount point when TempDir removes
    // it.
    if (_mounted) umount2(_dir.path().c_str(), MNT_DETACH);
}

bool TinyFilesystem::Fill() {
    int fd = open(FillerPath(path()).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return false;
    std::vector<char> chunk(64 * 1024, 'f');
    bool full = false;
    // Big pieces first, then ever smaller ones, so no page is left over.
    for (size_t size = chunk.size(); size >= 1 && !full; size /= 2) {
        // Each size is written until ENOSPC, then halved: 65536, 32768, down to 1. A short write
        // or EINTR just goes round again.
        for (;;) {
            ssize_t n = write(fd, chunk.data(), size);
            if (n < 0 && errno == ENOSPC) break;
            if (n < 0 && errno != EINTR) {
                close(fd);
                return false;
            }
        }
        if (size == 1) full = true;
    }
    fsync(fd);
    close(fd);
    return full;
}

void TinyFilesystem::Free() {
    std::error_code ec;
    std::filesystem::remove(FillerPath(path()), ec);
}

}  // namespace Velqua::Test
