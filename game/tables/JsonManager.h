// Reads content stored as JSON text assets into plain objects. A type is mapped by
// the JSON library's from_json for it (for public members by name, declare it with
// NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT so members absent from the text keep
// their defaults). No game table is read this way.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "game/shell/Singleton.h"
#include "game/shell/TextAssetSource.h"

namespace Velqua {

class JsonManager : public Singleton<JsonManager> {
public:
    // Named in the parse-error log so whoever fixes the file knows where to check it.
    static constexpr const char* JSON_CHECKER_URL = "https://jsonlint.com/";

    // The asset's JSON as a T, or none (with an error logged) when the asset is
    // missing or its text does not parse into a T.
    template <class T>
    std::optional<T> LoadJson(const std::string& strAssetName_) {
        std::optional<std::string> text = TextAssetSource::Get(strAssetName_);
        if (!text) {
            LogError(strAssetName_ + " json is null");
            return std::nullopt;
        }
        std::optional<T> result;
        nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
        if (!document.is_discarded()) {
            try {
                result = document.get<T>();
            } catch (const nlohmann::json::exception&) {
                // A value of the wrong kind for a member reads as a text that does not
                // fit the type; it is reported like any other parse failure.
                result.reset();
            }
        }
        if (!result) LogError(strAssetName_ + ".json  Parse error" + "[" + JSON_CHECKER_URL + "]");
        TextAssetSource::Release(strAssetName_);
        return result;
    }

private:
    static void LogError(const std::string& text);
};

}  // namespace Velqua
