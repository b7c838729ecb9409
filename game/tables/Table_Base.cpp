/*
 * Connects a table's name and asset to its parser: the parser's verdict becomes the load result,
 * while a missing asset is logged and gives false without the parser being called.
 */
#include "game/tables/Table_Base.h"

#include "game/shell/Debug.h"
#include "game/shell/TextAssetSource.h"

namespace Velqua {

bool Table_Base::LoadAsset(std::string_view tableName, const std::string& assetName,
                           const std::function<bool(std::string_view text)>& parse) {
    std::optional<std::string> text = TextAssetSource::Get(assetName);
    if (!text) {
        Debug::LogError(std::string(tableName) + ": text asset \"" + assetName + "\" not found");
        return false;
    }
    bool ok = parse(*text);
    TextAssetSource::Release(assetName);
    return ok;
}

}  // namespace Velqua
