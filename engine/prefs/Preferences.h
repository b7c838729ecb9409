// Stored preferences: a persistent key-value store of ints, floats and strings, kept as a
// JSON file under the data folder and written whole (temporary file + rename) on every
// change, so a crash never leaves a half-written file. An unreadable file is moved aside
// (never overwritten) and the store starts empty.
#pragma once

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
    // Writes the file now (every change already does; kept for callers that expect it).
    static bool Save();
    // The last write's error text ("" after a good write). A full disk reads "Disk full".
    static const std::string& lastError() { return _lastError; }

    static const std::map<std::string, Value>& all() { return _values; }
    static nlohmann::json ToJson();

private:
    static void Set(const std::string& key, Value v);
    static inline std::string _path;
    static inline std::string _lastError;
    static inline std::map<std::string, Value> _values;
};

}  // namespace Velqua::Engine
