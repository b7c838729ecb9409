// The internet-reachability checker: a status and a status-changed event. The desktop checker
// probes the game server's address on a worker thread, again and again with a growing pause
// after failures; with no address configured it reads offline and probes nothing. The
// scripted checker is set by tests and the headless driver.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Velqua::Engine {

class Reachability {
public:
    enum Status : int { OFFLINE = 0, PENDING_VERIFICATION = 1, ERROR = 2, MISMATCH = 3, VERIFIED = 4 };
    using StatusChanged = std::function<void(int status)>;

    virtual ~Reachability() = default;
    int status() const { return _status.load(); }
    // The handler runs on whichever thread saw the change. Setting another (or nullptr)
    // returns only once no call of the old one is running.
    void SetOnStatusChanged(StatusChanged handler);

    static Reachability* Current();
    static void SetCurrent(std::shared_ptr<Reachability> checker);

protected:
    // Stores the status and, when it changed, tells the handler.
    void SetStatus(int status);

private:
    std::atomic<int> _status{OFFLINE};
    std::mutex _handlerMutex;
    StatusChanged _handler;
};

struct HttpReachabilityOptions {
    std::string url;  // "" = offline, nothing probed
    int firstRetrySeconds = 2;
    int maxRetrySeconds = 300;
    // Between probes once the server has answered.
    int verifiedRecheckSeconds = 120;
};

class HttpReachability final : public Reachability {
public:
    explicit HttpReachability(HttpReachabilityOptions options);
    ~HttpReachability() override;

    // Probes done so far (tests).
    int probeCount() const { return _probes.load(); }

private:
    void Run();
    int Probe();

    HttpReachabilityOptions _options;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _bStop = false;
    std::atomic<int> _probes{0};
    std::thread _worker;
};

class ScriptedReachability final : public Reachability {
public:
    void Set(int status) { SetStatus(status); }
};

}  // namespace Velqua::Engine
