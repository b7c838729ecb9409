#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>

#include "engine/platform/MainLoop.h"
#include "engine/platform/RuntimeLibrary.h"

namespace Velqua::Engine {

namespace {

constexpr std::string_view kFileScheme = "file://";

// The transfer library is opened on the first network request, not at process start: most
// runs never reach the network, and loading it with the libraries it needs costs every start
// several milliseconds.
struct CurlApi {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
    std::string error;  // why it is not usable; empty once loaded
};

// The local static runs the set-up once even when several workers arrive together, which also
// keeps curl_global_init to a single call. A failure is kept too: later requests get the same
// error without a new attempt.
const CurlApi& Curl() {
    static const CurlApi api = [] {
        CurlApi a;
        RuntimeLibrary lib(VELQUA_CURL_LIBRARY, "the network library");
        lib.Resolve("curl_global_init", a.globalInit);
        lib.Resolve("curl_easy_init", a.easyInit);
        lib.Resolve("curl_easy_setopt", a.easySetopt);
        lib.Resolve("curl_easy_perform", a.easyPerform);
        lib.Resolve("curl_easy_getinfo", a.easyGetinfo);
        lib.Resolve("curl_easy_cleanup", a.easyCleanup);
        lib.Resolve("curl_easy_strerror", a.easyStrerror);
        lib.Resolve("curl_slist_append", a.slistAppend);
        lib.Resolve("curl_slist_free_all", a.slistFreeAll);
        a.error = lib.error();
        // The library stays loaded for the rest of the process (its threads may still run).
        if (lib.ok() && a.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            a.error = "the network library did not start";
        return a;
    }();
    return api;
}

// What the curl callbacks get through their user pointer. It lives on RunHttp's stack, which is
// enough because they run inside curl_easy_perform. tooLarge tells a stop at the size limit from
// other failures.
struct Transfer {
    const WebRequestOptions* options;
    std::vector<uint8_t>* data;
    std::atomic<bool>* abort;
    std::atomic<uint64_t>* downloaded;
    std::atomic<uint64_t>* expected;
    bool tooLarge = false;
};

size_t OnWrite(char* ptr, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // A body of exactly maxBytes passes. With a limit of 1000 and 900 bytes stored, a chunk of 200
    // is refused whole. This also catches bodies whose size was not announced.
    if (t->data->size() + n > t->options->maxBytes) {
        t->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->data->insert(t->data->end(), ptr, ptr + n);
    t->downloaded->store(t->data->size(), std::memory_order_relaxed);
    return n;
}

// curl calls this regularly, even while no data arrives, so a request being destroyed is stopped
// here; a non-zero return ends the transfer with CURLE_ABORTED_BY_CALLBACK.
int OnProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (dltotal > 0) {
        t->expected->store(static_cast<uint64_t>(dltotal), std::memory_order_relaxed);
        // Refuse an announced body over the limit before it arrives.
        if (!t->options->headOnly && static_cast<uint64_t>(dltotal) > t->options->maxBytes) {
            t->tooLarge = true;
            return 1;
        }
    }
    return t->abort->load() ? 1 : 0;
}

}  // namespace

WebRequest::WebRequest(std::string url, WebRequestOptions options)
    : _url(std::move(url)), _options(options), _state(std::make_shared<State>()) {}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, WebRequestOptions options) {
    std::shared_ptr<WebRequest> r(new WebRequest(std::move(url), options));
    if (r->_url.starts_with(kFileScheme)) {
        // A local read of bounded size: done at once, so a start-up that reads the packaged
        // folder takes the same frames however fast the machine (the headless driver's
        // virtual clock relies on that).
        Run(r->_url, r->_options, nullptr, *r->_state);
        r->_state->done.store(true, std::memory_order_release);
        return r;
    }
    return Start(std::move(r));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, WebRequestPost post,
                                             WebRequestOptions options) {
    options.headOnly = false;
    // A line break would end the header early and turn the rest of the text into a header of its
    // own; a colon in a name would move the point where the value starts. Colons in values are
    // allowed.
    for (const auto& [name, value] : post.headers) {
        auto unsafe = [](const std::string& t) { return t.find_first_of("\r\n") != std::string::npos; };
        if (name.empty() || unsafe(name) || unsafe(value) || name.find(':') != std::string::npos)
            return Failed(std::move(url), "header refused: a name or value holds a line break or a colon");
    }
    if (!url.starts_with("http://") && !url.starts_with("https://"))
        return Failed(url, "unsupported address: " + url);
    std::shared_ptr<WebRequest> r(new WebRequest(std::move(url), options));
    r->_bPost = true;
    r->_post = std::move(post);
    return Start(std::move(r));
}

std::shared_ptr<WebRequest> WebRequest::Start(std::shared_ptr<WebRequest> r) {
    // Counted before the thread exists, so the worker's decrement cannot come first.
    ++_active;
    ++_started;
    std::optional<WebRequestPost> post;
    if (r->_bPost) post = r->_post;
    // The worker owns copies of everything it touches, so it never reads the request object.
    r->_worker = std::thread([url = r->_url, opts = r->_options, post = std::move(post), state = r->_state] {
        Run(url, opts, post ? &*post : nullptr, *state);
        // The order matters: whoever sees done also sees the lowered count, and the main loop is
        // woken only after done is set, or it could go back to sleep and miss the result.
        --_active;
        state->done.store(true, std::memory_order_release);
        MainLoop::Wake();
    });
    return r;
}

// The request is finished before any thread starts, so a refusal reaches callers through the usual
// done and error path.
std::shared_ptr<WebRequest> WebRequest::Failed(std::string url, std::string error) {
    std::shared_ptr<WebRequest> r(new WebRequest(std::move(url), {}));
    r->_state->networkError = true;
    r->_state->error = std::move(error);
    r->_state->done.store(true, std::memory_order_release);
    return r;
}

// The abort flag only asks; the join then blocks until the worker has left. Requests that read a
// file or were refused have no thread, hence the joinable test.
WebRequest::~WebRequest() {
    _state->abort.store(true);
    if (_worker.joinable()) _worker.join();
}

// The condition holds the State, not the request, so it stays valid when the request is destroyed
// first.
WaitUntil WebRequest::Wait() const {
    return WaitUntil([state = _state] { return state->done.load(std::memory_order_acquire); });
}

std::string WebRequest::error() const {
    return isDone() ? _state->error : std::string();
}

const WebRequest::Bytes& WebRequest::data() const {
    static const Bytes kEmpty;
    return isDone() ? _state->data : kEmpty;
}

WebRequest::Bytes WebRequest::TakeData() {
    return isDone() ? std::move(_state->data) : Bytes();
}

float WebRequest::downloadProgress() const {
    // A failed request also counts as complete. While running, 50 of 200 expected bytes give 0.25,
    // and an unknown size gives 0.
    if (isDone()) return 1.0f;
    uint64_t expected = expectedBytes();
    if (expected == 0) return 0.0f;
    return static_cast<float>(static_cast<double>(downloadedBytes()) / static_cast<double>(expected));
}

void WebRequest::Run(const std::string& url, const WebRequestOptions& options, const WebRequestPost* post,
                     State& state) {
    if (url.starts_with(kFileScheme)) {
        RunFile(url.substr(kFileScheme.size()), options, state);
        return;
    }
    if (!url.starts_with("http://") && !url.starts_with("https://")) {
        state.networkError = true;
        state.error = "unsupported address: " + url;
        return;
    }
    RunHttp(url, options, post, state);
}

void WebRequest::RunFile(const std::string& path, const WebRequestOptions& options, State& state) {
    namespace fs = std::filesystem;
    std::error_code ec;
    uint64_t size = fs::file_size(path, ec);
    if (ec) {
        state.networkError = true;
        state.error = "Cannot open " + path + ": " + ec.message();
        return;
    }
    if (size > options.maxBytes) {
        state.networkError = true;
        state.error = "file of " + std::to_string(size) + " bytes is larger than the limit of " +
                      std::to_string(options.maxBytes);
        return;
    }
    state.expected.store(size, std::memory_order_relaxed);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        state.networkError = true;
        state.error = "Cannot open " + path;
        return;
    }
    state.data.resize(size);
    size_t got = size ? std::fread(state.data.data(), 1, size, f) : 0;
    std::fclose(f);
    // A file that shrank since its size was taken gives a short read and fails as a whole; an
    // empty file passes with 0 of 0 bytes.
    if (got != size) {
        state.data.clear();
        state.networkError = true;
        state.error = "Cannot read " + path;
        return;
    }
    state.downloaded.store(size, std::memory_order_relaxed);
    state.responseCode = 200;
}

void WebRequest::RunHttp(const std::string& url, const WebRequestOptions& options, const WebRequestPost* post,
                         State& state) {
    const CurlApi& api = Curl();
    if (!api.error.empty()) {
        state.networkError = true;
        state.error = api.error;
        return;
    }
    CURL* curl = api.easyInit();
    if (!curl) {
        state.networkError = true;
        state.error = "curl_easy_init failed";
        return;
    }
    Transfer t{&options, &state.data, &state.abort, &state.downloaded, &state.expected};
    char errbuf[CURL_ERROR_SIZE] = {};
    api.easySetopt(curl, CURLOPT_URL, url.c_str());
    api.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed: its 3xx answer comes back as the result, with neither error flag
    // set.
    api.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    api.easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api.easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Timeouts must not use signals, since transfers run on worker threads.
    api.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easySetopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    api.easySetopt(curl, CURLOPT_TIMEOUT, options.timeoutSeconds);
    // A transfer below this rate for that many seconds ends as CURLE_OPERATION_TIMEDOUT, so it is
    // reported like the total timeout.
    if (options.lowSpeedBytesPerSecond > 0 && options.lowSpeedSeconds > 0) {
        api.easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytesPerSecond);
        api.easySetopt(curl, CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds);
    }
    api.easySetopt(curl, CURLOPT_WRITEFUNCTION, OnWrite);
    api.easySetopt(curl, CURLOPT_WRITEDATA, &t);
    api.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    api.easySetopt(curl, CURLOPT_XFERINFODATA, &t);
    // Progress calls are off by default; without this line OnProgress would not run and abort
    // would have no effect.
    api.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.easySetopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    if (options.headOnly) api.easySetopt(curl, CURLOPT_NOBODY, 1L);
    curl_slist* headers = nullptr;
    if (post) {
        api.easySetopt(curl, CURLOPT_POST, 1L);
        // curl keeps the pointer and does not copy the body, so post must live until the transfer
        // ends. The explicit size lets the body hold zero bytes.
        api.easySetopt(curl, CURLOPT_POSTFIELDS, post->body.data());
        api.easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post->body.size()));
        // No "Expect: 100-continue" wait: the body goes with the headers.
        headers = api.slistAppend(headers, "Expect:");
        for (const auto& [name, value] : post->headers)
            headers = api.slistAppend(headers, (name + ": " + value).c_str());
        api.easySetopt(curl, CURLOPT_HTTPHEADER, headers);
    }
    CURLcode rc = api.easyPerform(curl);
    double connectSeconds = 0;
    // These values belong to the handle and must be read before easyCleanup.
    api.easyGetinfo(curl, CURLINFO_CONNECT_TIME, &connectSeconds);
    long code = 0;
    api.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    curl_off_t length = -1;
    if (api.easyGetinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
        state.expected.store(static_cast<uint64_t>(length), std::memory_order_relaxed);
    api.easyCleanup(curl);
    api.slistFreeAll(headers);
    state.responseCode = code;
    if (rc != CURLE_OK) {
        state.networkError = true;
        // OnProgress returns 1 for the size limit as well as for an abort, so tooLarge is needed
        // to tell them apart.
        state.aborted = rc == CURLE_ABORTED_BY_CALLBACK && !t.tooLarge;
        state.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
        // The connect time stays 0 until a connection is made, so a timeout with 0 here happened
        // before that.
        state.connectTimedOut = state.timedOut && connectSeconds <= 0;
        if (t.tooLarge)
            state.error = "response larger than the limit of " + std::to_string(options.maxBytes) + " bytes";
        else
            state.error = errbuf[0] ? std::string(errbuf) : std::string(api.easyStrerror(rc));
        state.data.clear();
        return;
    }
    // The server did answer, so networkError stays false and the body is kept: a 404 gives
    // httpError, the text "HTTP/1.1 404" and the error page in data.
    if (code >= 400) {
        state.httpError = true;
        state.error = "HTTP/1.1 " + std::to_string(code);
    }
}

}  // namespace Velqua::Engine
