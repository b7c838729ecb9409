// The base of configuration objects whose members are filled from a JSON text asset.
// A subclass maps its members in ParseJson; members the text lacks keep their values.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "game/shell/Debug.h"
#include "game/shell/SceneSingleton.h"
#include "game/shell/TextAssetSource.h"

namespace Velqua {

template <class T>
class Config : public SceneSingleton<T> {
public:
    void Load(const std::string& strJsonName_) {
        Clear();
        std::optional<std::string> text = TextAssetSource::Get(strJsonName_);
        if (!text) {
            Debug::LogError(strJsonName_ + " json is null");
            return;
        }
        ParseJson(*text);
    }
    virtual void ParseJson(const std::string& strConfig_) {
        auto j = nlohmann::json::parse(strConfig_, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            Debug::LogError("Config json parse error");
            return;
        }
        FromJson(j);
    }
    virtual void Clear() {}

protected:
    // Overwrites the members present in the JSON object.
    virtual void FromJson(const nlohmann::json& j) {}
};

}  // namespace Velqua
