#include "engine/prefs/Preferences.h"

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/util/AtomicFile.h"

namespace Velqua::Engine {

namespace {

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

}  // namespace

void Preferences::Open(const std::string& filePath) {
    _path = filePath;
    _values.clear();
    _lastError.clear();
    std::string text;
    if (!std::filesystem::exists(filePath)) return;
    if (!AtomicFile::Read(filePath, text, 16u << 20)) {
        MoveAside(filePath);
        return;
    }
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        MoveAside(filePath);
        return;
    }
    for (auto& [key, entry] : doc.items()) {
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
    _path.clear();
    _values.clear();
}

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
    if (_values.erase(key)) Save();
}

void Preferences::DeleteAll() {
    _values.clear();
    Save();
}

void Preferences::Set(const std::string& key, Value v) {
    auto it = _values.find(key);
    if (it != _values.end() && it->second == v) return;
    _values[key] = std::move(v);
    Save();
}

nlohmann::json Preferences::ToJson() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& entry : _values) std::visit([&](const auto& x) { j[entry.first] = x; }, entry.second);
    return j;
}

bool Preferences::Save() {
    if (_path.empty()) return false;
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : _values) {
        if (auto* i = std::get_if<int>(&v))
            doc[k] = {{"type", "int"}, {"value", *i}};
        else if (auto* f = std::get_if<float>(&v))
            doc[k] = {{"type", "float"}, {"value", *f}};
        else
            doc[k] = {{"type", "string"}, {"value", std::get<std::string>(v)}};
    }
    std::string error;
    if (!AtomicFile::Write(_path, doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace),
                           &error)) {
        _lastError = error;
        PlatformLog::Write(LogLevel::Error, "Stored preferences not written: " + error);
        return false;
    }
    _lastError.clear();
    return true;
}

}  // namespace Velqua::Engine
