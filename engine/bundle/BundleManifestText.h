// The ".manifest" text the content build writes beside each bundle: a small YAML-like
// document with the bundle's CRC, its hashes, its asset paths and its direct dependencies.
// The loaders read only three things from it, each by a fixed textual rule: the asset list
// between "Assets:\n" and "\nDependencies:", one "- path" line per asset; the
// "Dependencies:" line; and the first line containing "    Hash: ", which carries the
// asset-file hash (the same value the catalogue lists). The writer keeps those lines in
// that form, and Parse reads the whole document back for tools and checks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/Hash128.h"

namespace Velqua::Engine {

class BundleCatalogue;

class BundleManifestText {
public:
    static constexpr int MANIFEST_FILE_VERSION = 0;
    // Largest manifest text we parse.
    static constexpr size_t MAX_TEXT_BYTES = 4u << 20;
    // Most asset paths one manifest may list.
    static constexpr size_t MAX_ASSETS = 4096;
    // Most dependencies one manifest may list.
    static constexpr size_t MAX_DEPENDENCIES = 256;

    uint32_t crc = 0;                       // CRC-32 of the bundle file
    Hash128 assetFileHash;                  // the bundle's content hash
    Hash128 typeTreeHash;                   // the layout of the asset types the bundle holds
    std::vector<std::string> assets;        // full asset paths, '/'-separated
    std::vector<std::string> dependencies;  // bundle names

    // The text, lines ending in "\n".
    std::string ToText() const;

    // None (with a log line and the reason) for text that is not such a manifest or breaks a
    // limit. Dependencies that are not plain names are dropped with a log line.
    static std::optional<BundleManifestText> Parse(std::string_view text, std::string* error = nullptr);

    // The ".manifest" text of the manage file: its CRC and the bundles of the catalogue with
    // their dependencies, for people and tools (the loaders do not read it).
    static std::string ManageFileText(uint32_t crc, const BundleCatalogue& catalogue);
};

}  // namespace Velqua::Engine
