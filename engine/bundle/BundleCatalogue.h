// The catalogue of one kind of content: every bundle's name (lower case), its 128-bit
// content hash and the bundles it directly depends on, in a stable order. It travels as
// the asset "assetbundlemanifest" inside the manage file "Android", itself a bundle
// archive, and is read from disk or a server, so parsing checks every name (names become
// file paths later) and bounds what a catalogue may hold.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/Hash128.h"

namespace Velqua::Engine {

class BundleArchive;

class BundleCatalogue {
public:
    static constexpr std::string_view CATALOGUE_ASSET_NAME = "assetbundlemanifest";
    // Entry path of the catalogue inside the manage file; its asset name is the one above.
    static constexpr std::string_view CATALOGUE_ENTRY_PATH = "assetbundlemanifest.json";
    static constexpr std::string_view MANAGE_FILE_NAME = "Android";
    static constexpr int FORMAT_VERSION = 1;

    // Largest catalogue text we parse.
    static constexpr size_t MAX_TEXT_BYTES = 8u << 20;
    // Most bundles one catalogue may list.
    static constexpr size_t MAX_BUNDLES = 10000;
    // Most direct dependencies one bundle may list.
    static constexpr size_t MAX_DEPENDENCIES = 256;

    struct Bundle {
        std::string name;
        Hash128 hash;
        std::vector<std::string> dependencies;
    };

    // Appends a bundle. False (with the reason) for a name or dependency that is not a
    // lower-case plain name, a name already listed, or too many bundles or dependencies.
    bool Add(Bundle bundle, std::string* error = nullptr);

    const std::vector<Bundle>& Bundles() const { return _bundles; }
    // Lookups lower-case the name first, as the loaders do.
    const Bundle* Find(std::string_view name) const;
    std::vector<std::string> GetAllAssetBundles() const;
    // The zero hash for a bundle that is not listed.
    Hash128 GetAssetBundleHash(std::string_view name) const;
    // Empty for a bundle that is not listed.
    std::vector<std::string> GetDirectDependencies(std::string_view name) const;

    // The catalogue as JSON text, the same bytes for the same catalogue.
    std::string ToText() const;
    // None (with a log line and the reason) for text that is not a catalogue or breaks a
    // limit. Single bad entries are dropped with a log line and the rest is kept.
    static std::optional<BundleCatalogue> Parse(std::string_view text, std::string* error = nullptr);

    // The manage file: a bundle archive holding the catalogue asset.
    std::optional<std::vector<uint8_t>> ToManageFile(std::string* error = nullptr) const;
    static std::optional<BundleCatalogue> FromManageFile(const BundleArchive& manageFile,
                                                         std::string* error = nullptr);

private:
    void Append(Bundle bundle);

    std::vector<Bundle> _bundles;
    std::map<std::string, size_t, std::less<>> _index;  // name -> position in _bundles
};

}  // namespace Velqua::Engine
