// The platform log: every log line of the engine and the game ends here.
// Lines go to standard error and to any attached sinks (the headless driver keeps
// warnings and errors for its dump; tests attach a capture).
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Velqua::Engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Exception = 3 };

const char* LogLevelName(LogLevel level);

class PlatformLog {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    // Thread-safe: the platform's log accepts lines from any thread.
    static void Write(LogLevel level, std::string_view message);

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // Whether lines are echoed to standard error (on by default; tests may quieten it).
    static void SetEcho(bool echo);

    // The current call stack as text, one frame a line.
    static std::string StackTrace(int skipFrames = 0);

private:
    struct SinkEntry {
        int id;
        Sink sink;
    };
    static std::mutex& Mutex();
    static std::vector<SinkEntry>& Sinks();
};

// Collects log lines while it lives; used by tests and the driver's dump.
class LogCapture {
public:
    explicit LogCapture(LogLevel minimum = LogLevel::Info);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> Lines() const;
    std::vector<std::string> Texts(LogLevel minimum = LogLevel::Info) const;
    bool Contains(std::string_view fragment, LogLevel minimum = LogLevel::Info) const;
    size_t Count(LogLevel minimum = LogLevel::Info) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<Line> _lines;
    LogLevel _minimum;
    int _sinkId;
};

}  // namespace Velqua::Engine
