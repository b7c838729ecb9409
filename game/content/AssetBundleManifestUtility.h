// Reads the asset list of a bundle's ".manifest" text by its fixed textual rule: the lines
// between "Assets:\n" and "\nDependencies:", one "- path" a line.
#pragma once

#include <string>
#include <string_view>

namespace Velqua {

class AssetBundleManifestUtility {
public:
    // The asset list squeezed to "?path?path…": empty when there is no "\nDependencies:".
    static std::string GetMinimal(std::string_view strStreamInfo_);
    // False only for the empty piece.
    static bool IsValid(std::string_view strAssetFullPathLine) { return !strAssetFullPathLine.empty(); }
};

}  // namespace Velqua
