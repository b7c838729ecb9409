// A content server for tests on 127.0.0.1 with a free port: serves files from a map of
// paths to bytes, answers 404 for the rest, counts the requests per path and can be told
// to answer one path with another status, or to send one path's file a byte a second (a
// trickling server). Stops when it goes away.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Velqua::Test {

class LocalContentServer {
public:
    LocalContentServer() {
        _server.set_read_timeout(5, 0);
        _server.set_write_timeout(5, 0);
        _server.Get(R"(/(.*))",
                    [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        for (int i = 0; i < 500 && !_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~LocalContentServer() {
        _stopping = true;
        _server.stop();
        if (_thread.joinable()) _thread.join();
    }

    int port() const { return _port; }
    // The base address the game's settings would hold ("http://127.0.0.1:port/").
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

    void Put(const std::string& path, std::vector<uint8_t> bytes) {
        std::lock_guard lock(_mutex);
        _files[path] = std::move(bytes);
    }
    void Put(const std::string& path, const std::string& text) {
        Put(path, std::vector<uint8_t>(text.begin(), text.end()));
    }
    void Remove(const std::string& path) {
        std::lock_guard lock(_mutex);
        _files.erase(path);
    }
    // The next `times` requests of the path get this status and body instead of the file.
    void Answer(const std::string& path, int status, std::string body, int times = 1 << 30) {
        std::lock_guard lock(_mutex);
        _overrides[path] = {status, std::move(body), times};
    }
    // The path's file is sent one byte a second, announced at its full length.
    void Trickle(const std::string& path) {
        std::lock_guard lock(_mutex);
        _trickle[path] = true;
    }
    int RequestCount(const std::string& path) const {
        std::lock_guard lock(_mutex);
        auto it = _counts.find(path);
        return it == _counts.end() ? 0 : it->second;
    }
    int TotalRequests() const {
        std::lock_guard lock(_mutex);
        int n = 0;
        for (auto& [p, c] : _counts) n += c;
        return n;
    }

private:
    struct Override {
        int status;
        std::string body;
        int times;
    };
    void Serve(const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(_mutex);
        ++_counts[req.path];
        if (auto it = _overrides.find(req.path); it != _overrides.end() && it->second.times > 0) {
            --it->second.times;
            res.status = it->second.status;
            res.set_content(it->second.body, "application/octet-stream");
            return;
        }
        auto it = _files.find(req.path);
        if (it == _files.end()) {
            res.status = 404;
            return;
        }
        if (_trickle.count(req.path)) {
            auto bytes = std::make_shared<std::string>(it->second.begin(), it->second.end());
            res.set_content_provider(bytes->size(), "application/octet-stream",
                                     [this, bytes](size_t offset, size_t, httplib::DataSink& sink) {
                                         for (int i = 0; i < 10 && !_stopping; ++i)
                                             std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                         if (_stopping) return false;
                                         return sink.write(bytes->data() + offset, 1);
                                     });
            return;
        }
        res.set_content(std::string(it->second.begin(), it->second.end()), "application/octet-stream");
    }

    httplib::Server _server;
    std::thread _thread;
    int _port = -1;
    mutable std::mutex _mutex;
    std::map<std::string, std::vector<uint8_t>> _files;
    std::map<std::string, Override> _overrides;
    std::map<std::string, int> _counts;
    std::map<std::string, bool> _trickle;
    std::atomic<bool> _stopping{false};
};

}  // namespace Velqua::Test
