// The real velqua-game-server for tests: started on 127.0.0.1 with a free port and the
// given environment and arguments, its request log kept in a file the test reads, stopped
// (SIGTERM, then SIGKILL) when the object goes away. Start-up waits at most five seconds.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"

namespace Velqua::Test {

inline std::string GameServerPath() {
    return std::string(VELQUA_BINARY_DIR) + "/tools/game-server/velqua-game-server";
}

class GameServerProcess {
public:
    static constexpr const char* SECRET = "test-signing-secret-not-for-use-anywhere";

    // secret: none runs the server without the variable.
    explicit GameServerProcess(std::vector<std::string> args = {},
                               std::optional<std::string> secret = SECRET) {
        _logPath = _dir.str() + "/server.log";
        // Everything the child needs is made before the fork: it only redirects and runs.
        std::vector<std::string> all = {GameServerPath(), "--port", "0"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (!std::string(*e).starts_with("VELQUA_GAME_SERVER_SECRET=")) env.emplace_back(*e);
        if (secret) env.push_back("VELQUA_GAME_SERVER_SECRET=" + *secret);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        int log = open(_logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        int out[2];
        if (log < 0 || pipe2(out, O_CLOEXEC) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(out[1], 1);
            dup2(log, 2);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(log);
        close(out[1]);
        _out = out[0];
        ReadPort();
    }
    ~GameServerProcess() {
        if (_pid > 0 && !_exited) {
            kill(_pid, SIGTERM);
            for (int i = 0; i < 250 && !Exited(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
            if (!_exited) {
                kill(_pid, SIGKILL);
                waitpid(_pid, &_status, 0);
            }
        }
        if (_out >= 0) close(_out);
    }

    int port() const { return _port; }
    bool running() const { return _port > 0; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }
    // Waits (at most five seconds) for the process to end; its exit status, or none.
    std::optional<int> WaitExit() {
        for (int i = 0; i < 1250 && !Exited(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(4));
        if (!_exited || !WIFEXITED(_status)) return std::nullopt;
        return WEXITSTATUS(_status);
    }
    std::string Log() const {
        std::ifstream in(_logPath);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The log once it has stopped growing: the server logs a request once its answer is on
    // the way, so the client may have the answer first (unchanged for 250 ms, 5 s at most).
    std::string SettledLog() const {
        std::string before = Log();
        for (int i = 0, quiet = 0; i < 100 && quiet < 5; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::string now = Log();
            quiet = now == before ? quiet + 1 : 0;
            before = std::move(now);
        }
        return before;
    }
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        std::istringstream in(SettledLog());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Log lines that begin with the text.
    int CountLog(const std::string& start) const {
        int n = 0;
        for (const auto& l : LogLines())
            if (l.starts_with(start)) ++n;
        return n;
    }

private:
    bool Exited() {
        if (_exited) return true;
        if (waitpid(_pid, &_status, WNOHANG) == _pid) _exited = true;
        return _exited;
    }
    void ReadPort() {
        std::string text;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline && text.find('\n') == std::string::npos) {
            pollfd p{_out, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            char buf[256];
            ssize_t n = read(_out, buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
        }
        const std::string prefix = "listening on http://127.0.0.1:";
        if (size_t at = text.find(prefix); at != std::string::npos)
            _port = std::atoi(text.c_str() + at + prefix.size());
    }

    TempDir _dir;
    std::string _logPath;
    pid_t _pid = -1;
    int _out = -1;
    int _port = -1;
    int _status = 0;
    bool _exited = false;
};

}  // namespace Velqua::Test
