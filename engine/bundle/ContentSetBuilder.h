// Makes the packaged text content set from a source folder: each sub-folder becomes one
// bundle named after the folder in lower case, holding the folder's files; beside each
// bundle goes its ".manifest" text, and the manage file "Android" (with its own
// ".manifest") lists every bundle with its content hash and direct dependencies. A
// folder's optional "dependencies.txt" names the bundles it depends on, one a line; it is
// not packaged. The output depends on the content only, so unchanged content gives
// byte-identical files and a changed table changes exactly its own bundle's hash.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/bundle/BundleCatalogue.h"

namespace Velqua::Engine {

class ContentSetBuilder {
public:
    // Where asset paths start in the manifests; the folder name follows, then the file name,
    // so the second-to-last part of a path is the bundle's folder.
    static constexpr std::string_view ASSET_PATH_ROOT = "Assets/VelqProject/WorkAssets/TextAssets/v1/";
    static constexpr std::string_view DEPENDENCIES_FILE = "dependencies.txt";
    static constexpr std::string_view MANIFEST_SUFFIX = ".manifest";

    struct ContentSet {
        BundleCatalogue catalogue;
        // Output file name to its bytes: every bundle, every "<bundle>.manifest", "Android"
        // and "Android.manifest".
        std::map<std::string, std::vector<uint8_t>> files;
    };

    // Reads the source folder and makes the whole set in memory. None (with the reason) for
    // content the loaders could not serve: a folder or file name that is not a plain name
    // (or holds spaces), a nested folder, a folder without files, two assets of one name,
    // two folders that differ only in case, or a dependency on an unknown bundle.
    static std::optional<ContentSet> Make(const std::filesystem::path& sourceFolder,
                                          std::string* error = nullptr);

    // Writes the set into the output folder (created if missing): each file whole and only
    // when its bytes changed, the manage file last. Bundles of an earlier set in that folder
    // that are no longer part of the content are removed with their ".manifest".
    static bool Write(const ContentSet& set, const std::filesystem::path& outputFolder,
                      std::string* error = nullptr);

    // Make, then Write.
    static bool Build(const std::filesystem::path& sourceFolder, const std::filesystem::path& outputFolder,
                      std::string* error = nullptr);

    // The type-tree hash of a text bundle: it describes the one asset type text bundles hold
    // and changes only if that layout does.
    static Hash128 TextTypeTreeHash();
};

}  // namespace Velqua::Engine
