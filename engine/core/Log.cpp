/*
 * Passes each log line, under one mutex, to standard error and then to the sinks in the order they
 * were added. LogCapture is such a sink: its constructor registers a lambda that stores lines in
 * the object, and its destructor takes the lambda out again. Sinks run while the log's mutex is
 * held, and that mutex is not recursive, so a sink must not call Write, AddSink or RemoveSink
 * itself.
 */
#include "engine/core/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace Velqua::Engine {

namespace {
std::atomic<bool> g_echo{true};
std::atomic<int> g_nextSinkId{1};
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "?";
}

std::mutex& PlatformLog::Mutex() {
    // Made on first use, so code that logs during static initialisation finds the mutex ready;
    // Sinks does the same.
    static std::mutex m;
    return m;
}

std::vector<PlatformLog::SinkEntry>& PlatformLog::Sinks() {
    static std::vector<SinkEntry> sinks;
    return sinks;
}

void PlatformLog::Write(LogLevel level, std::string_view message) {
    std::string text(message);
    std::lock_guard lock(Mutex());
    if (g_echo.load()) {
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
    }
    for (auto& entry : Sinks()) entry.sink(level, text);
}

int PlatformLog::AddSink(Sink sink) {
    std::lock_guard lock(Mutex());
    int id = g_nextSinkId++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

void PlatformLog::RemoveSink(int id) {
    // Waits for a Write in progress, so once this returns the sink is no longer running. The
    // LogCapture destructor relies on that before its members go.
    std::lock_guard lock(Mutex());
    auto& sinks = Sinks();
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void PlatformLog::SetEcho(bool echo) { g_echo = echo; }

std::string PlatformLog::StackTrace(int skipFrames) {
    void* frames[64];
    int count = backtrace(frames, 64);
    // The texts lie in the same allocation as the pointer array, so one free releases them all.
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    std::string out;
    if (!symbols) return out;
    // Frame 0 is StackTrace itself, hence the 1.
    for (int i = 1 + skipFrames; i < count; ++i) {
        std::string line = symbols.get()[i];
        // Demangle the "(name+offset)" part when there is one.
        auto open = line.find('(');
        auto plus = line.find('+', open);
        // In "app(_Z3foov+0x1c)" the name between the marks is "_Z3foov", and the whole line
        // becomes "foo()". A frame with an empty name, "(+0x1c)", stays as it is.
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
            std::string mangled = line.substr(open + 1, plus - open - 1);
            int status = 0;
            std::unique_ptr<char, decltype(&std::free)> demangled(
                abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
            if (status == 0 && demangled) line = std::string(demangled.get());
        }
        out += "  at ";
        out += line;
        out += '\n';
    }
    return out;
}

LogCapture::LogCapture(LogLevel minimum) : _minimum(minimum) {
    _sinkId = PlatformLog::AddSink([this](LogLevel level, const std::string& text) {
        if (level < _minimum) return;
        // Taken inside the log's mutex; the reading methods take only this one, so the two cannot
        // deadlock.
        std::lock_guard lock(_mutex);
        _lines.push_back({level, text});
    });
}

LogCapture::~LogCapture() { PlatformLog::RemoveSink(_sinkId); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
}

std::vector<std::string> LogCapture::Texts(LogLevel minimum) const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (auto& l : _lines)
        if (l.level >= minimum) out.push_back(l.text);
    return out;
}

bool LogCapture::Contains(std::string_view fragment, LogLevel minimum) const {
    std::lock_guard lock(_mutex);
    for (auto& l : _lines)
        if (l.level >= minimum && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

size_t LogCapture::Count(LogLevel minimum) const {
    std::lock_guard lock(_mutex);
    size_t n = 0;
    for (auto& l : _lines)
        if (l.level >= minimum) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

}  // namespace Velqua::Engine
