// GET requests against a server the test runs on 127.0.0.1, and file reads: bodies, byte
// counts, HTTP and network errors, the size limit, headers only, aborts, and completion
// seen from a task on the main thread.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/net/WebRequest.h"
#include "engine/tasks/Scheduler.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

using namespace Velqua;
using Engine::WebRequest;

namespace {

// A port on 127.0.0.1 that was free a moment ago and has no listener now.
int ClosedPort() {
    // Port 0 in the zeroed address lets the system pick a free port, and getsockname reads back
    // which one. The socket never listens and is closed again, so a connection to that port is
    // refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Gives each test its own server on a thread of its own. The handlers use the fixture's members
// through this, so the server has to be stopped and its thread joined before those members go.
class WebRequests : public Test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        body = std::string(10000, 'x');
        server.Get("/data", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "text/plain");
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Up to two seconds, in slices of 10 ms so that the end of a test need not wait for
            // the rest.
            for (int i = 0; i < 200 && !stopping; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        // Echoes what a POST brought: its headers of interest and its body.
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Joined with bars into one string, so a single comparison covers the method, both
            // headers and the body.
            res.set_content(req.method + "|" + req.get_header_value("Content-Type") + "|" +
                                req.get_header_value("Authorization") + "|" + req.body,
                            "text/plain");
        });
        // A byte every half second, for a minute.
        server.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
                // The offset is the number of bytes sent so far: 120 bytes at half a second each
                // make the minute.
                if (stopping || offset >= 120) {
                    sink.done();
                    return true;
                }
                for (int i = 0; i < 50 && !stopping; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return sink.write("x", 1);
            });
        });
        // 307 asks a client to repeat the same method and body at the new address. A client that
        // followed it would come back with the answer of /echo instead.
        server.Post("/moved",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo", 307); });
        // Bound here and not on the thread, so the port is known before a test builds its first
        // address.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits at most a second for the server to run.
        for (int i = 0; i < 500 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    void TearDown() override {
        // Set before the stop, so handlers still in their loops leave early; the join returns only
        // when the listening call has.
        stopping = true;
        server.stop();
        thread.join();
        EngineFixture::TearDown();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    // Waits up to ten seconds (2000 times 5 ms) of real time without running a frame. A failed
    // assertion leaves only this helper, so the calling test goes on to its own checks.
    static void Finish(const WebRequest& r) {
        for (int i = 0; i < 2000 && !r.isDone(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(r.isDone());
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string body;
    // Written by the test's thread and read by the server's, hence atomic.
    std::atomic<bool> stopping{false};
};

}  // namespace

TEST_F(WebRequests, BodyArrivesWithItsByteCounts) {
    auto r = WebRequest::Get(Url("/data"));
    Finish(*r);
    EXPECT_FALSE(r->isNetworkError());
    EXPECT_FALSE(r->isHttpError());
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(std::string(r->data().begin(), r->data().end()), body);
    EXPECT_EQ(r->downloadedBytes(), body.size());
    EXPECT_EQ(r->downloadProgress(), 1.0f);
}

TEST_F(WebRequests, FailuresAreFlaggedNotThrown) {
    int closedPort = ClosedPort();
    Engine::WebRequestOptions small;
    // Far below the 10000 bytes that /data sends.
    small.maxBytes = 100;
    struct Case {
        const char* name;
        std::string url;
        Engine::WebRequestOptions options;
        bool network, http;
    } cases[] = {
        {"missing path", Url("/nothing"), {}, false, true},
        {"closed port", "http://127.0.0.1:" + std::to_string(closedPort) + "/data", {}, true, false},
        {"body over the limit", Url("/data"), small, true, false},
        {"unsupported scheme", "ftp://127.0.0.1/data", {}, true, false},
        {"no scheme", "AssetBundles/1/TextAssets/Android/Android", {}, true, false},
    };
    // The two flags part the cases: a server that answered with an error status is an HTTP error,
    // while a request that got no usable answer is a network error. Each kind carries an error
    // text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = WebRequest::Get(c.url, c.options);
        Finish(*r);
        EXPECT_EQ(r->isNetworkError(), c.network);
        EXPECT_EQ(r->isHttpError(), c.http);
        EXPECT_FALSE(r->error().empty());
        if (c.network) {
            // Holds for the body over the limit too: no partial data is handed out.
            EXPECT_TRUE(r->data().empty());
        }
    }
    auto r = WebRequest::Get(Url("/nothing"));
    Finish(*r);
    EXPECT_EQ(r->responseCode(), 404);
}

TEST_F(WebRequests, HeadersOnlyGiveTheAnnouncedSize) {
    Engine::WebRequestOptions head;
    head.headOnly = true;
    server.Get("/sized", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(1234, 'y'), "a/b");
    });
    auto r = WebRequest::Get(Url("/sized"), head);
    Finish(*r);
    EXPECT_FALSE(r->isNetworkError());
    // The size is known from the headers alone, as the empty data below shows.
    EXPECT_EQ(r->expectedBytes(), 1234u);
    EXPECT_TRUE(r->data().empty());
}

TEST_F(WebRequests, FileReadsAreDoneAtOnce) {
    Velqua::Test::TempDir tmp;
    std::string path = (tmp.path() / "f.bin").string();
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite("abc", 1, 3, f);
        std::fclose(f);
    }
    // Taken before the reads and compared at the end: a file address must not count as a network
    // request, whether it succeeds or fails.
    uint64_t network = WebRequest::networkRequestCount();
    auto ok = WebRequest::Get("file://" + path);
    // Asked without Finish, because a file read has to be complete when Get returns.
    ASSERT_TRUE(ok->isDone());
    EXPECT_EQ(std::string(ok->data().begin(), ok->data().end()), "abc");
    auto missing = WebRequest::Get("file://" + path + ".nope");
    ASSERT_TRUE(missing->isDone());
    // A file that can't be read sets the network flag, though no network is involved.
    EXPECT_TRUE(missing->isNetworkError());
    Engine::WebRequestOptions tiny;
    // One byte less than the file holds, so the size limit applies to files as well.
    tiny.maxBytes = 2;
    EXPECT_TRUE(WebRequest::Get("file://" + path, tiny)->isNetworkError());
    EXPECT_EQ(WebRequest::networkRequestCount(), network);
}

TEST_F(WebRequests, TaskResumesOnTheMainThreadOnceTheRequestIsDone) {
    auto r = WebRequest::Get(Url("/data"));
    std::thread::id resumedOn;
    bool resumed = false;
    // Declared after the flag and the thread id, so it is destroyed before them and no task of it
    // can outlive what it writes to.
    Engine::TaskRunner runner;
    // Takes all it needs as parameters, which live in the coroutine's own frame. The lambda is a
    // temporary that is gone after this statement, so captures would dangle at the first resume.
    runner.Start([](std::shared_ptr<WebRequest> req, bool& done, std::thread::id& on) -> Engine::Task {
        co_await req->Wait();
        on = std::this_thread::get_id();
        done = true;
    }(r, resumed, resumedOn));
    // The transfer runs in real time but the task resumes only within a frame, so the loop does
    // both: it runs a frame, then sleeps a little.
    for (int i = 0; i < 2000 && !resumed; ++i) {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
    EXPECT_EQ(r->data().size(), body.size());
}

TEST_F(WebRequests, AbortAndDestructionEndATransferInProgress) {
    auto r = WebRequest::Get(Url("/slow"));
    // The handler would hold its answer back for two seconds; an aborted request still becomes
    // done, and reports a network error.
    r->Abort();
    Finish(*r);
    EXPECT_TRUE(r->isNetworkError());
    auto gone = WebRequest::Get(Url("/slow"));
    gone.reset();  // joins the worker after aborting it
    // There is no request left to ask. That the reset came back at all is the result.
    SUCCEED();
}

TEST_F(WebRequests, FailedRequestIsDoneWithoutTouchingTheNetwork) {
    uint64_t network = WebRequest::networkRequestCount();
    auto r = WebRequest::Failed("https://cdn/", "no content server is configured");
    EXPECT_TRUE(r->isDone());
    EXPECT_TRUE(r->isNetworkError());
    // The reason given by the caller comes back word for word.
    EXPECT_EQ(r->error(), "no content server is configured");
    EXPECT_EQ(WebRequest::networkRequestCount(), network);
}

TEST_F(WebRequests, PostSendsItsHeadersAndBodyAndFollowsNoRedirect) {
    // In a raw string the escape stays as six plain characters, so the echo shows that the body is
    // sent byte for byte and not rewritten.
    const std::string json = R"({"device":"android","n":"\u00e9"})";
    auto r = WebRequest::Post(
        Url("/echo"), {{{"Content-Type", "application/json"}, {"Authorization", "Bearer a.b.c"}}, json});
    Finish(*r);
    ASSERT_FALSE(r->isNetworkError()) << r->error();
    EXPECT_EQ(std::string(r->data().begin(), r->data().end()), "POST|application/json|Bearer a.b.c|" + json);
    // Just the two headers handed in, none that the client adds on its own.
    EXPECT_EQ(r->requestHeaders().size(), 2u);

    auto moved = WebRequest::Post(Url("/moved"), {{}, "{}"});
    Finish(*moved);
    EXPECT_EQ(moved->responseCode(), 307) << "the answer of the address asked, not of the one it points to";
}

TEST_F(WebRequests, PostRefusesHeadersThatWouldAddHeadersOfTheirOwn) {
    const uint64_t before = WebRequest::networkRequestCount();
    struct Case {
        const char* name;
        std::pair<std::string, std::string> header;
    } cases[] = {
        {"line break in the value", {"Authorization", "Bearer x\r\nX-Admin: 1"}},
        {"bare new line in the value", {"Authorization", "Bearer x\nX-Admin: 1"}},
        {"colon in the name", {"X-A: b", "c"}},
        {"empty name", {"", "c"}},
    };
    // A line break would end the header and start a second one, X-Admin. A colon in the name would
    // move the border between name and value: "X-A: b" with "c" would read as X-A with the value
    // "b: c". Each is refused before anything is sent, so the request is done without a wait.
    for (const auto& c : cases) {
        auto r = WebRequest::Post(Url("/echo"), {{c.header}, "{}"});
        EXPECT_TRUE(r->isDone()) << c.name;
        EXPECT_TRUE(r->isNetworkError()) << c.name;
    }
    auto file = WebRequest::Post("file:///etc/hostname", {{}, "{}"});
    EXPECT_TRUE(file->isNetworkError()) << "a POST goes over http only";
    EXPECT_EQ(WebRequest::networkRequestCount(), before);
}

// A server that trickles its answer lets the request go after the low-speed window, long
// before the whole-transfer timeout.
TEST_F(WebRequests, ATricklingServerFailsTheRequestSoon) {
    Engine::WebRequestOptions quick;
    // The trickle brings about 2 bytes a second, far under 100, so a window of one second is
    // enough to give up.
    quick.lowSpeedBytesPerSecond = 100;
    quick.lowSpeedSeconds = 1;
    const auto start = std::chrono::steady_clock::now();
    auto r = WebRequest::Get(Url("/trickle"), quick);
    Finish(*r);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_LT(seconds, 6.0) << "the trickle would last a minute";
    // The defaults must keep this protection switched on, with a window and a connect timeout
    // short enough for a player to wait out.
    Engine::WebRequestOptions defaults;
    EXPECT_GT(defaults.lowSpeedBytesPerSecond, 0);
    EXPECT_LE(defaults.lowSpeedSeconds, 10);
    EXPECT_LE(defaults.connectTimeoutSeconds, 5);
}
