/*
 * Tracks whether a server can be reached and tells a handler when the status changes.
 * HttpReachability runs a worker thread that loops through Probe, SetStatus and a pause. The stop
 * flag, guarded by _mutex and signalled through _wake, cuts short both the probe and the pause.
 */
#include "engine/services/Reachability.h"

#include <algorithm>
#include <chrono>

#include "engine/net/WebRequest.h"

namespace Velqua::Engine {

namespace {
std::shared_ptr<Reachability>& Slot() {
    static std::shared_ptr<Reachability> s;
    return s;
}
}  // namespace

Reachability* Reachability::Current() {
    return Slot().get();
}
void Reachability::SetCurrent(std::shared_ptr<Reachability> checker) {
    Slot() = std::move(checker);
}

void Reachability::SetOnStatusChanged(StatusChanged handler) {
    std::lock_guard lock(_handlerMutex);
    _handler = std::move(handler);
}

void Reachability::SetStatus(int status) {
    if (_status.exchange(status) == status) return;
    // The handler runs under this lock, which is what makes SetOnStatusChanged wait for a running
    // call. A handler that calls SetOnStatusChanged itself would deadlock.
    std::lock_guard lock(_handlerMutex);
    if (_handler) _handler(status);
}

HttpReachability::HttpReachability(HttpReachabilityOptions options) : _options(std::move(options)) {
    if (_options.url.empty()) return;
    // Set before the thread starts, so it cannot overwrite the first probe's result.
    SetStatus(PENDING_VERIFICATION);
    _worker = std::thread([this] { Run(); });
}

HttpReachability::~HttpReachability() {
    {
        std::lock_guard lock(_mutex);
        _bStop = true;
    }
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
}

int HttpReachability::Probe() {
    WebRequestOptions options;
    options.maxBytes = 1 << 20;
    options.connectTimeoutSeconds = 5;
    options.timeoutSeconds = 15;
    std::shared_ptr<WebRequest> request = WebRequest::Get(_options.url, options);
    ++_probes;
    while (!request->isDone()) {
        std::unique_lock lock(_mutex);
        if (_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return _bStop; })) {
            request->Abort();
            // Only a placeholder: Run sees the stop flag and returns before using it.
            return status();
        }
    }
    if (request->isNetworkError()) return ERROR;
    long code = request->responseCode();
    // The server answered, but not as a reachable game server would.
    if (request->isHttpError() || code < 200 || code >= 400) return MISMATCH;
    return VERIFIED;
}

void HttpReachability::Run() {
    int retry = _options.firstRetrySeconds;
    for (;;) {
        int result = Probe();
        {
            std::lock_guard lock(_mutex);
            if (_bStop) return;
        }
        SetStatus(result);
        int pause = _options.verifiedRecheckSeconds;
        if (result == VERIFIED) {
            retry = _options.firstRetrySeconds;
        } else {
            pause = retry;
            // With the defaults the pauses after failures run 2, 4, 8 and so on to 256, then stay
            // at 300 seconds; one success starts them over at 2.
            retry = std::min(retry * 2, _options.maxRetrySeconds);
        }
        std::unique_lock lock(_mutex);
        if (_wake.wait_for(lock, std::chrono::seconds(pause), [this] { return _bStop; })) return;
    }
}

}  // namespace Velqua::Engine
