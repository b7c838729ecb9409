/*
 * Acquire settles who owns the folder through a non-blocking lock, and the process id stored in
 * the locked file serves only for reporting. An owner then calls Listen, which starts a thread
 * sleeping on two descriptors: the FIFO for requests and a private pipe for stopping. A start that
 * got Running calls SignalOwner instead. StopListening undoes Listen, both after a half-finished
 * setup and from the destructor.
 */
#include "backends/sdl/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"

namespace Velqua::Engine::Backend {

namespace {

void Warn(const std::string& text) {
    PlatformLog::Write(LogLevel::Warning, "Single start: " + text);
}

std::string Errno() {
    return std::strerror(errno);
}

// The file behind fd is of the wanted kind and the user's own.
bool Owned(int fd, mode_t kind, const std::string& path) {
    // Looks at the open descriptor, not the path, so what is checked is what gets used even if the
    // path is replaced meanwhile.
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        Warn("cannot look at " + path + ": " + Errno());
        return false;
    }
    if ((st.st_mode & S_IFMT) != kind) {
        Warn(path + " is not a " + (kind == S_IFIFO ? "FIFO" : "regular file") + "; not used");
        return false;
    }
    if (st.st_uid != geteuid()) {
        Warn(path + " belongs to another user; not used");
        return false;
    }
    return true;
}

// Parses leading digits only: "4321\n" gives 4, 43, 432, 4321 and stops at the newline. An empty
// or unreadable file gives 0. The bound is tested before each multiplication, so the result has at
// most nine digits and fits an int.
int ReadPid(int fd) {
    char buf[32] = {};
    ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return 0;
    int pid = 0;
    for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9' && pid < 100000000; ++i)
        pid = pid * 10 + (buf[i] - '0');
    return pid;
}

}  // namespace

SingleInstance::SingleInstance(std::string folder) : _folder(std::move(folder)) {}

SingleInstance::~SingleInstance() {
    // Comes before the lock is released, so the FIFO removed here cannot be one a following owner
    // has just made.
    StopListening();
    // The lock file stays: removing it would let a start that opened it just before take a
    // lock on a file nobody else sees.
    if (_lockFd >= 0) close(_lockFd);
}

std::string SingleInstance::lockPath() const {
    return (std::filesystem::path(_folder) / LOCK_FILE).string();
}
std::string SingleInstance::fifoPath() const {
    return (std::filesystem::path(_folder) / RAISE_FIFO).string();
}

SingleInstance::State SingleInstance::Acquire() {
    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    const std::string path = lockPath();
    // Close-on-exec matters for the lock too: a program started by the game would otherwise
    // inherit the descriptor and could hold the lock after the game ends.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        Warn("cannot open " + path + " (" + Errno() + "); a second start is not kept out");
        return State::Unusable;
    }
    if (!Owned(fd, S_IFREG, path)) {
        close(fd);
        return State::Unusable;
    }
    const int before = ReadPid(fd);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved because close may change errno, which decides between Running and Unusable.
        const int err = errno;
        _otherPid = before;
        close(fd);
        if (err == EWOULDBLOCK) return State::Running;
        errno = err;
        Warn("cannot lock " + path + " (" + Errno() + "); a second start is not kept out");
        return State::Unusable;
    }
    _lockFd = fd;
    if (before != 0 && before != getpid()) {
        _otherPid = before;
        PlatformLog::Write(LogLevel::Info, "Single start: the lock left by process " +
                                               std::to_string(before) + " (no longer running) is taken over");
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    // Truncated first, since "678\n" written over "12345\n" would leave "5\n" behind. A failure
    // only warns, as the lock does the guarding.
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
        Warn("cannot write the process id into " + path + ": " + Errno());
    return State::Owner;
}

bool SingleInstance::Listen(std::function<void()> onRaise) {
    if (_lockFd < 0 || _listener.joinable()) return false;
    const std::string path = fifoPath();
    // A FIFO left by an earlier run of ours is made afresh; anything else there is left alone.
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISFIFO(st.st_mode) || st.st_uid != geteuid()) {
            Warn(path + " is in the way (not our FIFO); a second start cannot bring this window forward");
            return false;
        }
        unlink(path.c_str());
    }
    if (mkfifo(path.c_str(), 0600) != 0) {
        Warn("cannot make " + path + ": " + Errno());
        return false;
    }
    _fifoMade = true;
    _fifoFd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (_fifoFd < 0 || !Owned(_fifoFd, S_IFIFO, path)) {
        if (_fifoFd < 0) Warn("cannot open " + path + ": " + Errno());
        StopListening();
        return false;
    }
    // Opened after the reader: a non-blocking open for writing fails while a FIFO has no reader.
    _fifoKeepOpenFd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (pipe2(_stopPipe, O_CLOEXEC) != 0) {
        Warn("cannot make the listener's pipe: " + Errno());
        StopListening();
        return false;
    }
    // The thread gets copies of the descriptors and owns onRaise, so it touches no member.
    _listener = std::thread([fifo = _fifoFd, stop = _stopPipe[0], onRaise = std::move(onRaise)] {
        pollfd fds[2] = {{fifo, POLLIN, 0}, {stop, POLLIN, 0}};
        for (;;) {
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // Stopping wins over a raise request that arrives together with it.
            if (fds[1].revents) return;
            if (!(fds[0].revents & POLLIN)) continue;
            char buf[64];
            bool asked = false;
            // Reads until the FIFO is empty, so requests waiting together, such as "RRR", cause
            // one onRaise call.
            for (ssize_t n; (n = read(fifo, buf, sizeof buf)) > 0;)
                for (ssize_t i = 0; i < n; ++i) asked = asked || buf[i] == 'R';
            if (asked && onRaise) onRaise();
        }
    });
    return true;
}

bool SingleInstance::SignalOwner(double waitSeconds) const {
    const std::string path = fifoPath();
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    for (;;) {
        // Non-blocking: with no reader the open fails at once instead of hanging.
        int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            bool ok = Owned(fd, S_IFIFO, path) && write(fd, "R", 1) == 1;
            close(fd);
            return ok;
        }
        // ENOENT means the FIFO is not made yet and ENXIO that nobody reads it; both may pass
        // while the owner starts, so they are retried every 100 ms. Other errors end at once, and
        // a wait of 0 allows one try.
        if ((errno != ENXIO && errno != ENOENT) || std::chrono::steady_clock::now() >= until) {
            Warn("cannot reach the running game through " + path + ": " + Errno());
            return false;
        }
        usleep(100 * 1000);
    }
}

void SingleInstance::StopListening() {
    if (_listener.joinable()) {
        if (write(_stopPipe[1], "x", 1) != 1) Warn("cannot stop the listener: " + Errno());
        // Joined before the descriptors close, since the thread still polls them. The object must
        // therefore not be destroyed from inside onRaise.
        _listener.join();
    }
    for (int* fd : {&_stopPipe[0], &_stopPipe[1], &_fifoFd, &_fifoKeepOpenFd})
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    // Only the object that made the FIFO removes it, so a second start leaves the owner's in
    // place.
    if (_fifoMade) unlink(fifoPath().c_str());
    _fifoMade = false;
}

}  // namespace Velqua::Engine::Backend
