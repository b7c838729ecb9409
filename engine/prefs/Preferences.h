// Stored preferences: a persistent key-value store of ints, floats and strings, kept as a
// JSON file under the data folder and written whole (temporary file + rename) after every
// change, so a crash never leaves a half-written file. An unreadable file is moved aside
// (never overwritten) and the store starts empty.
//
// A change is written behind, on a thread of its own, so a frame never waits for the disk:
// the values are read back from memory at once, and changes made while a write is under way
// go into the next one, whole. A write that fails is told on the main thread, at the start
// of the next frame (DeliverWriteResults), to the handler the game sets; a later write
// that succeeds makes it moot. Save, Open and Close wait for the write under way.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <variant>

namespace Velqua::Engine {

class Preferences {
public:
    using Value = std::variant<int, float, std::string>;

    // Opens the store kept in the file (created on the first change).
    static void Open(const std::string& filePath);
    static void Close();
    static bool isOpen() { return !_path.empty(); }
    static const std::string& path() { return _path; }

    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int v);
    static void SetFloat(const std::string& key, float v);
    static void SetString(const std::string& key, const std::string& v);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the file now, on the calling thread, after the write under way; false when it
    // could not be written (lastError says why).
    static bool Save();
    // The error text of the last write told here ("" after a good one): of Save, or of a
    // write behind once TakeWriteFailure or DeliverWriteResults told it. A full disk reads
    // "Disk full".
    static const std::string& lastError() { return _lastError; }
    // Waits until every change so far is written (or failed).
    static void Flush();
    // The error of a write behind that failed and was not told yet, with no good write since.
    static std::optional<std::string> TakeWriteFailure();
    // Main thread, once a frame: tells the handler of a write behind that failed.
    using WriteFailedHandler = std::function<void(const std::string& error)>;
    static void SetWriteFailedHandler(WriteFailedHandler handler) { _onWriteFailed = std::move(handler); }
    static void DeliverWriteResults();

    static const std::map<std::string, Value>& all() { return _values; }
    static nlohmann::json ToJson();

private:
    class Writer;
    static Writer& writer();
    static void Set(const std::string& key, Value v);
    // The file's text for the values as they are.
    static std::string Text();
    // Hands the values as they are to the writer.
    static void WriteBehind();
    static inline WriteFailedHandler _onWriteFailed;
    static inline std::string _path;
    static inline std::string _lastError;
    static inline std::map<std::string, Value> _values;
};

}  // namespace Velqua::Engine
