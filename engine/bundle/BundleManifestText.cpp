/*
 * Writes and reads the line-based manifest of a bundle, and writes the different layout that goes
 * with the manage file. Parse splits the text into lines and walks them once, carrying two pieces
 * of state: the section the line belongs to and, under the hashes, which hash comes next. Flags
 * record which required lines were met and are judged only after the last line, so top-level keys
 * may come in another order than ToText writes. The output of ManageFileText has no "Hashes:"
 * section, so Parse refuses it.
 */
#include "engine/bundle/BundleManifestText.h"

#include <charconv>

#include "engine/bundle/BundleCatalogue.h"
#include "engine/bundle/BundleNaming.h"
#include "engine/core/Log.h"

namespace Velqua::Engine {

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::optional<BundleManifestText> Refuse(std::string* error, const std::string& reason) {
    PlatformLog::Write(LogLevel::Error, "BundleManifestText: refused the manifest: " + reason);
    SetError(error, reason);
    return std::nullopt;
}

// Lines of the text without their "\n" (and without a "\r" before it).
std::vector<std::string_view> SplitLines(std::string_view text) {
    // The lines are views into the caller's text, which must outlive them.
    std::vector<std::string_view> lines;
    size_t start = 0;
    // A final "\n" adds no empty line: "a\nb\n" gives two lines. A last line without "\n" is still
    // returned, because its end is set to the end of the text.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    // substr shortens the count when the text is shorter than the prefix, so short lines simply
    // compare unequal.
    return s.substr(0, prefix.size()) == prefix;
}

// Only the right end is trimmed, because Parse tells nested lines from top-level keys by their
// leading spaces.
std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string BundleManifestText::ToText() const {
    std::string t;
    t += "ManifestFileVersion: " + std::to_string(MANIFEST_FILE_VERSION) + "\n";
    t += "CRC: " + std::to_string(crc) + "\n";
    t += "Hashes:\n";
    // The asset-file hash must be the first "    Hash: " line: loaders take the first one.
    t += "  AssetFileHash:\n";
    t += "    serializedVersion: 2\n";
    t += "    Hash: " + assetFileHash.ToString() + "\n";
    t += "  TypeTreeHash:\n";
    t += "    serializedVersion: 2\n";
    t += "    Hash: " + typeTreeHash.ToString() + "\n";
    t += "HashAppended: 0\n";
    t += "Assets:\n";
    for (auto& a : assets) t += "- " + a + "\n";
    // The "Dependencies:" line is written in both cases, since Parse refuses a text without it. No
    // dependencies give "Dependencies: []"; otherwise the names follow, one "- name" line each.
    if (dependencies.empty()) {
        t += "Dependencies: []\n";
    } else {
        t += "Dependencies:\n";
        for (auto& d : dependencies) t += "- " + d + "\n";
    }
    return t;
}

std::optional<BundleManifestText> BundleManifestText::Parse(std::string_view text, std::string* error) {
    if (text.size() > MAX_TEXT_BYTES) {
        return Refuse(error, "text of " + std::to_string(text.size()) +
                                 " bytes is larger than the limit of " + std::to_string(MAX_TEXT_BYTES));
    }
    BundleManifestText manifest;
    // Top also stands for keys that Parse does not know, so their nested lines and list items are
    // passed over. HashKind remembers the last hash heading, because both kinds use the same "
    // Hash: " line.
    enum class Section { Top, Hashes, Assets, Dependencies };
    enum class HashKind { None, AssetFile, TypeTree };
    Section section = Section::Top;
    HashKind hashKind = HashKind::None;
    // These flags tell a missing line from an empty list: "Assets:" with no items is accepted, but
    // no "Assets:" line at all is refused.
    bool sawVersion = false, sawAssets = false, sawDependencies = false, sawAssetFileHash = false;

    std::vector<std::string_view> lines = SplitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = TrimRight(lines[i]);
        std::string where = "line " + std::to_string(i + 1);
        // A blank line does not end a section. Skipping it here also makes reading line[0] below
        // valid.
        if (line.empty()) continue;

        // List items start in the first column, so they must be handled before the test for
        // top-level keys, which would otherwise end the section at the first item.
        if (StartsWith(line, "- ")) {
            std::string_view item = line.substr(2);
            if (section == Section::Assets) {
                if (manifest.assets.size() >= MAX_ASSETS)
                    return Refuse(error, "more than " + std::to_string(MAX_ASSETS) + " assets");
                manifest.assets.emplace_back(item);
            } else if (section == Section::Dependencies) {
                // Counts the names kept so far; dropped ones do not use up the limit.
                if (manifest.dependencies.size() >= MAX_DEPENDENCIES)
                    return Refuse(error, "more than " + std::to_string(MAX_DEPENDENCIES) + " dependencies");
                if (!IsPlainName(item)) {
                    PlatformLog::Write(LogLevel::Error, "BundleManifestText: dropped dependency " +
                                                            QuoteForLog(item) + " (" + where +
                                                            "): not a plain name");
                    continue;
                }
                manifest.dependencies.push_back(ToLowerAscii(item));
            }
            // List items of other sections (for example class types) are not ours to read.
            continue;
        }

        if (line[0] != ' ') {
            // A top-level key ends whatever section came before.
            section = Section::Top;
            hashKind = HashKind::None;
            if (StartsWith(line, "ManifestFileVersion:")) {
                sawVersion = true;
            } else if (StartsWith(line, "CRC:")) {
                // 4 is the length of "CRC:". The spaces after it must go because from_chars does
                // not skip them: "CRC: 123" leaves "123".
                std::string_view value = line.substr(4);
                while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
                uint32_t crc = 0;
                auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), crc);
                // An empty value or one above 4294967295 sets the error code, while "12x" stops
                // early and fails the end test.
                if (ec != std::errc() || end != value.data() + value.size())
                    return Refuse(error, where + ": CRC is not a 32-bit number");
                manifest.crc = crc;
            } else if (line == "Hashes:") {
                section = Section::Hashes;
            } else if (line == "Assets:") {
                if (sawAssets) return Refuse(error, where + ": a second asset list");
                sawAssets = true;
                section = Section::Assets;
            } else if (StartsWith(line, "Dependencies:")) {
                if (sawDependencies) return Refuse(error, where + ": a second dependency list");
                sawDependencies = true;
                // 13 is the length of "Dependencies:". What remains decides the form: "[]" means
                // none, nothing means that items follow, and other text is refused.
                std::string_view rest = line.substr(13);
                while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
                if (rest == "[]") {
                    section = Section::Top;
                } else if (rest.empty()) {
                    section = Section::Dependencies;
                } else {
                    return Refuse(error, where + ": dependencies are neither a list nor []");
                }
            }
            // Other top-level keys are kept for readers of the full format and skipped here.
            continue;
        }

        // Indented lines outside the hashes section are ignored.
        if (section == Section::Hashes) {
            if (line == "  AssetFileHash:") {
                hashKind = HashKind::AssetFile;
            } else if (line == "  TypeTreeHash:") {
                hashKind = HashKind::TypeTree;
            } else if (StartsWith(line, "    Hash: ")) {
                // 10 is the length of "    Hash: ", including its four leading spaces.
                std::optional<Hash128> hash = Hash128::TryParse(line.substr(10));
                if (!hash) return Refuse(error, where + ": not a 32-digit hex hash");
                if (hashKind == HashKind::AssetFile) {
                    manifest.assetFileHash = *hash;
                    sawAssetFileHash = true;
                } else if (hashKind == HashKind::TypeTree) {
                    manifest.typeTreeHash = *hash;
                }
            }
        }
    }
    // The CRC and the type-tree hash are not required: without their lines, crc stays 0 and
    // typeTreeHash keeps its default value.
    if (!sawVersion) return Refuse(error, "no ManifestFileVersion line");
    if (!sawAssetFileHash) return Refuse(error, "no asset-file hash");
    if (!sawAssets) return Refuse(error, "no asset list");
    if (!sawDependencies) return Refuse(error, "no Dependencies line");
    return manifest;
}

std::string BundleManifestText::ManageFileText(uint32_t crc, const BundleCatalogue& catalogue) {
    std::string t;
    t += "ManifestFileVersion: " + std::to_string(MANIFEST_FILE_VERSION) + "\n";
    t += "CRC: " + std::to_string(crc) + "\n";
    t += "AssetBundleManifest:\n";
    t += "  AssetBundleInfos:\n";
    // Numbers the bundles from 0 in catalogue order; the dependency counter below starts again for
    // each bundle. A second bundle that needs "a" and "b" becomes Info_1 with Dependency_0: a and
    // Dependency_1: b.
    size_t i = 0;
    for (auto& b : catalogue.Bundles()) {
        t += "    Info_" + std::to_string(i++) + ":\n";
        t += "      Name: " + b.name + "\n";
        t += "      Hash: " + b.hash.ToString() + "\n";
        if (b.dependencies.empty()) {
            t += "      Dependencies: {}\n";
        } else {
            t += "      Dependencies:\n";
            size_t k = 0;
            for (auto& d : b.dependencies) t += "        Dependency_" + std::to_string(k++) + ": " + d + "\n";
        }
    }
    return t;
}

}  // namespace Velqua::Engine
