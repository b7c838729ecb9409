// A GET or POST request into a byte buffer: http and https through libcurl (certificates
// checked, redirects not followed), and file:// reads of the packaged data folder. A network transfer runs on
// a worker thread; the main thread polls isDone() or awaits Wait() in a task, so the frame loop never blocks
// on the network. A file:// read is local and bounded, and is done when Get returns.
// Destroying a request aborts its transfer and waits for the worker to end.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/tasks/Task.h"

namespace Velqua::Engine {

struct WebRequestOptions {
    // Largest body the request keeps; a larger one fails the request (network error).
    uint64_t maxBytes = 64ull << 20;
    long connectTimeoutSeconds = 5;
    // Whole transfer, so a stalled server cannot hold a request forever.
    long timeoutSeconds = 120;
    // A transfer slower than this many bytes a second for that many seconds fails, so a
    // server that trickles (a byte every few seconds) lets go long before the timeout.
    long lowSpeedBytesPerSecond = 256;
    long lowSpeedSeconds = 8;
    // Only the headers (HTTP HEAD): expectedBytes() gives the announced size.
    bool headOnly = false;
};

// What a POST sends besides its address: request headers in order, and the raw body.
struct WebRequestPost {
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

class WebRequest {
public:
    using Bytes = std::vector<uint8_t>;

    // Starts the request at once (network: on a worker thread; file: read now).
    static std::shared_ptr<WebRequest> Get(std::string url, WebRequestOptions options = {});
    // Starts a POST of the body with the headers (http and https only). A header whose name
    // or value holds a line break or whose name holds a colon is never sent: the request
    // fails at once, so text from elsewhere cannot add headers of its own.
    static std::shared_ptr<WebRequest> Post(std::string url, WebRequestPost post,
                                            WebRequestOptions options = {});
    // A request that is already done with a network error, for callers that must not
    // reach out (no server configured) but share the code path of a failed request.
    static std::shared_ptr<WebRequest> Failed(std::string url, std::string error);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return _url; }
    bool isDone() const { return _state->done.load(std::memory_order_acquire); }
    // Waits (in a task) until the request is done.
    WaitUntil Wait() const;

    // Valid once done.
    bool isNetworkError() const { return isDone() && _state->networkError; }
    bool isHttpError() const { return isDone() && _state->httpError; }
    long responseCode() const { return isDone() ? _state->responseCode : 0; }
    std::string error() const;
    // Why a network error happened, when it was not a plain failure.
    bool isAborted() const { return isDone() && _state->aborted; }
    bool isTimedOut() const { return isDone() && _state->timedOut; }
    bool isConnectTimedOut() const { return isDone() && _state->connectTimedOut; }
    // The headers the request was sent with (empty for a GET).
    const std::vector<std::pair<std::string, std::string>>& requestHeaders() const { return _post.headers; }
    const Bytes& data() const;  // empty until done
    Bytes TakeData();

    // Readable at any time from the main thread.
    uint64_t downloadedBytes() const { return _state->downloaded.load(std::memory_order_relaxed); }
    // Size announced by the server (0 while unknown).
    uint64_t expectedBytes() const { return _state->expected.load(std::memory_order_relaxed); }
    // 0 to 1; 1 once done.
    float downloadProgress() const;

    // Stops the transfer; the request ends with a network error.
    void Abort() { _state->abort.store(true); }

    // Requests started and not yet done, in this process (tests use it to prove none was made).
    static int activeCount() { return _active.load(); }
    // Network requests ever started, in this process (file reads are not counted).
    static uint64_t networkRequestCount() { return _started.load(); }

private:
    struct State {
        std::atomic<bool> done{false};
        std::atomic<bool> abort{false};
        std::atomic<uint64_t> downloaded{0};
        std::atomic<uint64_t> expected{0};
        // Written by the worker before done is set.
        bool networkError = false;
        bool httpError = false;
        bool aborted = false;
        bool timedOut = false;
        bool connectTimedOut = false;
        long responseCode = 0;
        std::string error;
        Bytes data;
    };
    WebRequest(std::string url, WebRequestOptions options);
    static std::shared_ptr<WebRequest> Start(std::shared_ptr<WebRequest> r);
    static void Run(const std::string& url, const WebRequestOptions& options, const WebRequestPost* post,
                    State& state);
    static void RunHttp(const std::string& url, const WebRequestOptions& options, const WebRequestPost* post,
                        State& state);
    static void RunFile(const std::string& path, const WebRequestOptions& options, State& state);

    std::string _url;
    WebRequestOptions _options;
    bool _bPost = false;
    WebRequestPost _post;
    std::shared_ptr<State> _state;
    std::thread _worker;
    static inline std::atomic<int> _active{0};
    static inline std::atomic<uint64_t> _started{0};
};

}  // namespace Velqua::Engine
