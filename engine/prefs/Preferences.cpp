/*
 * Answers reads from a map in memory and mirrors that map to one JSON file. A setter that changes
 * something hands the whole store, as text, to the writer, whose thread writes the newest text and
 * leaves a failure for the main thread to collect. Only text and path cross to that thread, under
 * the writer's mutex; the map has no lock of its own. Open, Close and Save wait for the writer
 * first, so none of them works while an older text is still on its way to disk.
 */
#include "engine/prefs/Preferences.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/MainLoop.h"
#include "engine/util/AtomicFile.h"

namespace Velqua::Engine {

namespace {

// Renames the file to its own name plus the time in milliseconds. If that name is taken, -1, -2
// and so on are tried, so a file set aside earlier is kept.
void MoveAside(const std::string& path) {
    namespace fs = std::filesystem;
    auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    std::string aside = path + ".unreadable-" + std::to_string(stamp);
    std::error_code ec;
    for (int i = 1; fs::exists(aside, ec); ++i)
        aside = path + ".unreadable-" + std::to_string(stamp) + "-" + std::to_string(i);
    fs::rename(path, aside, ec);
    PlatformLog::Write(LogLevel::Error,
                       "Stored preferences unreadable; kept as " + aside + ", starting empty");
}

// Writes the file whole; a failure is logged and its reason left in error.
bool WriteFile(const std::string& path, const std::string& text, std::string& error) {
    if (AtomicFile::Write(path, text, &error)) return true;
    PlatformLog::Write(LogLevel::Error, "Stored preferences not written: " + error);
    return false;
}

}  // namespace

// Writes the newest text handed to it, one write at a time; texts handed over while a write
// is under way replace each other, the last one is written next. Its thread runs while there
// is something to write (a new one is started for the next change), so an idle game has none.
class Preferences::Writer {
public:
    ~Writer() {
        // What was handed over is written before the process goes.
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return !_running; });
        lock.unlock();
        // _running turns false shortly before the thread function returns, so the thread still has
        // to be joined; destroying a joinable std::thread ends the program.
        if (_thread.joinable()) _thread.join();
    }
    void Write(std::string path, std::string text) {
        std::lock_guard lock(_mutex);
        _path = std::move(path);
        _text = std::move(text);
        _waiting = true;
        // The running thread finds the new text when it takes the lock again. With A being
        // written, B and then C handed over, the disk gets A and then C.
        if (_running) return;
        // The last thread has nothing more to do once it says it is not running.
        if (_thread.joinable()) _thread.join();
        // Set under the lock before the thread starts, so a Write or Flush that comes before Run
        // gets going already sees it as running.
        _running = true;
        _thread = std::thread([this] { Run(); });
    }
    // Waiting for _running alone is enough: Write sets it together with the text, and Run clears
    // it only when no text is waiting.
    void Flush() {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return !_running; });
    }
    // Taking the failure also clears it, so each one is told once.
    std::optional<std::string> TakeFailure() {
        std::lock_guard lock(_mutex);
        return std::exchange(_failure, std::nullopt);
    }
    // A write made on the main thread supersedes whatever failed before it.
    void ForgetFailure() {
        std::lock_guard lock(_mutex);
        _failure.reset();
    }

private:
    void Run() {
        std::unique_lock lock(_mutex);
        bool failed = false;
        while (_waiting) {
            // Path and text are moved out under the lock, so the slow write below needs no lock
            // and callers can hand over the next text meanwhile.
            std::string path = std::move(_path), text = std::move(_text);
            // Cleared before the lock is released; a text that arrives during the write sets it
            // again and the loop goes round once more.
            _waiting = false;
            lock.unlock();
            std::string error;
            const bool ok = WriteFile(path, text, error);
            lock.lock();
            // A good write clears an earlier failure only when nothing newer waits; otherwise the
            // outcome of the next write decides.
            if (!ok)
                _failure = error;
            else if (!_waiting)
                _failure.reset();  // everything is on disk
            failed = !ok;
        }
        _running = false;
        _changed.notify_all();
        lock.unlock();
        // Only the outcome of the last write counts here. _failure is already set, so the woken
        // frame can deliver it.
        if (failed) MainLoop::Wake();
    }
    std::mutex _mutex;
    std::condition_variable _changed;
    std::thread _thread;
    std::string _path, _text;
    bool _waiting = false;  // a text to write
    bool _running = false;  // the thread writes, or is about to
    std::optional<std::string> _failure;
};

Preferences::Writer& Preferences::writer() {
    static Writer w;
    return w;
}

void Preferences::Flush() {
    writer().Flush();
}

std::optional<std::string> Preferences::TakeWriteFailure() {
    std::optional<std::string> failure = writer().TakeFailure();
    // Copied here, on the caller's thread, so the writer's thread never touches _lastError.
    if (failure) _lastError = *failure;
    return failure;
}

void Preferences::DeliverWriteResults() {
    // Without a handler the failure stays with the writer, where TakeWriteFailure can still fetch
    // it.
    if (!_onWriteFailed) return;
    if (std::optional<std::string> failure = TakeWriteFailure()) _onWriteFailed(*failure);
}

void Preferences::Open(const std::string& filePath) {
    Flush();
    _path = filePath;
    _values.clear();
    _lastError.clear();
    std::string text;
    // A missing file is no error: the path is already set, so the first change creates it.
    if (!std::filesystem::exists(filePath)) return;
    if (!AtomicFile::Read(filePath, text, 16u << 20)) {
        // The path stays set, so without the move the next change would write over the unreadable
        // file.
        MoveAside(filePath);
        return;
    }
    // The last argument turns exceptions off; bad JSON comes back as a discarded value instead.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        MoveAside(filePath);
        return;
    }
    for (auto& [key, entry] : doc.items()) {
        // An entry of another shape or type is skipped, and so is absent from the next text
        // written.
        if (!entry.is_object() || !entry.contains("type") || !entry.contains("value")) continue;
        const auto& type = entry["type"];
        const auto& value = entry["value"];
        if (type == "int" && value.is_number_integer()) {
            _values[key] = value.get<int>();
        } else if (type == "float" && value.is_number()) {
            _values[key] = value.get<float>();
        } else if (type == "string" && value.is_string()) {
            _values[key] = value.get<std::string>();
        }
    }
}

void Preferences::Close() {
    Flush();
    _path.clear();
    _values.clear();
}

// There is no conversion between types: a key stored as float 2.0 gives the default here, although
// HasKey is true for it.
int Preferences::GetInt(const std::string& key, int defaultValue) {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return defaultValue;
}

void Preferences::SetInt(const std::string& key, int v) {
    Set(key, v);
}
void Preferences::SetFloat(const std::string& key, float v) {
    Set(key, v);
}
void Preferences::SetString(const std::string& key, const std::string& v) {
    Set(key, v);
}

bool Preferences::HasKey(const std::string& key) {
    return _values.count(key) > 0;
}

void Preferences::DeleteKey(const std::string& key) {
    if (_values.erase(key)) WriteBehind();
}

void Preferences::DeleteAll() {
    _values.clear();
    WriteBehind();
}

void Preferences::Set(const std::string& key, Value v) {
    auto it = _values.find(key);
    // Variants compare their type as well, so int 1 over float 1.0 is a change and is written.
    if (it != _values.end() && it->second == v) return;
    _values[key] = std::move(v);
    WriteBehind();
}

// Gives bare values by key, without the type tags that Text adds; Open could not read this form
// back.
nlohmann::json Preferences::ToJson() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& entry : _values) std::visit([&](const auto& x) { j[entry.first] = x; }, entry.second);
    return j;
}

// Each value carries its type, from which Open restores the same variant alternative.
std::string Preferences::Text() {
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : _values) {
        if (auto* i = std::get_if<int>(&v))
            doc[k] = {{"type", "int"}, {"value", *i}};
        else if (auto* f = std::get_if<float>(&v))
            doc[k] = {{"type", "float"}, {"value", *f}};
        else
            doc[k] = {{"type", "string"}, {"value", std::get<std::string>(v)}};
    }
    // With the replace handler, invalid UTF-8 in a string becomes the replacement character; the
    // default handler would throw.
    return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Preferences::WriteBehind() {
    if (_path.empty()) return;
    // The text is built on the calling thread, so the writer never reads _values while it changes.
    writer().Write(_path, Text());
}

bool Preferences::Save() {
    if (_path.empty()) return false;
    // Without this wait, an older text still being written could land after this one and undo it.
    Flush();
    std::string error;
    const bool ok = WriteFile(_path, Text(), error);
    // Done for a failed write too: this result replaces the earlier one and is told through the
    // return value and _lastError.
    writer().ForgetFailure();
    _lastError = ok ? std::string() : error;
    return ok;
}

}  // namespace Velqua::Engine
