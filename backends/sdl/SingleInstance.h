// One game per data folder. The first start holds a lock on "velqua-garden.lock" in the data
// folder (an advisory lock the system drops when the process ends, so the lock of a crashed
// game is simply taken over) and listens on the FIFO "velqua-garden.raise" next to it; a
// second start finds the lock held, writes one byte into the FIFO so the first comes to the
// front, and leaves without opening the garden. Both files must be the user's own: a lock or
// FIFO of another user, a link or anything else at their paths is refused.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace Velqua::Engine::Backend {

class SingleInstance {
public:
    static constexpr const char* LOCK_FILE = "velqua-garden.lock";
    static constexpr const char* RAISE_FIFO = "velqua-garden.raise";

    enum class State {
        Owner,    // this process holds the folder
        Running,  // another process holds it
        Unusable  // no lock could be made (the reason is logged); the game runs unguarded
    };

    explicit SingleInstance(std::string folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock or learns who holds it.
    State Acquire();
    // The process that held the lock before (when it left one behind) or holds it now; 0 unknown.
    int otherPid() const { return _otherPid; }

    // Owner: makes the FIFO and runs onRaise (on the listener's thread) for every request.
    bool Listen(std::function<void()> onRaise);
    // Running: asks the holder to come to the front, waiting up to the given seconds for it
    // to listen (it may be starting up itself). True when the request was delivered.
    bool SignalOwner(double waitSeconds = 3.0) const;

    std::string lockPath() const;
    std::string fifoPath() const;

private:
    void StopListening();

    std::string _folder;
    int _lockFd = -1;
    int _fifoFd = -1;
    int _fifoKeepOpenFd = -1;  // our own writer, so the reader never sees the FIFO close
    int _stopPipe[2] = {-1, -1};
    bool _fifoMade = false;
    int _otherPid = 0;
    std::thread _listener;
};

}  // namespace Velqua::Engine::Backend
