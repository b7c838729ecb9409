/*
 * Turns a folder of source folders into a set of bundles, each with its manifest, plus the manage
 * file that lists them, and brings an output folder in line with that set. Make works in memory
 * and in two passes: the first collects and checks names, dependencies and asset owners across all
 * folders, the second reads the content and packs it. Write then stores the files, with the manage
 * file after the bundles, and finally removes bundles that the old manage file listed and the new
 * catalogue does not. The first error ends either step, with the reason in the error string.
 */
#include "engine/bundle/ContentSetBuilder.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "engine/bundle/BundleArchive.h"
#include "engine/bundle/BundleArchiveWriter.h"
#include "engine/bundle/BundleManifestText.h"
#include "engine/bundle/BundleNaming.h"
#include "engine/bundle/Crc32.h"
#include "engine/core/Log.h"
#include "engine/core/WholeFile.h"
#include "engine/util/AtomicFile.h"

namespace Velqua::Engine {

namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// A name the loaders can address through a manifest: they drop spaces and split the asset
// list at "- " and '?', so such characters would silently change the name.
bool IsAddressableName(const std::string& name) {
    return IsPlainName(name) && name.find_first_of(" ?") == std::string::npos;
}

// Names the loaders use for their own files in the bundle folder ("Android" on file systems
// that ignore case, the download staging folder "temp" and file "temp.tmp").
bool IsReservedBundleName(const std::string& bundle) {
    return bundle == ToLowerAscii(BundleCatalogue::MANAGE_FILE_NAME) || bundle == "temp" ||
           bundle == "temp.tmp";
}

// The empty test comes first because name[0] and back() need at least one character. Hidden files
// and names ending in '~' are passed over without a message.
bool IsSkippedFile(const std::string& name) {
    return name.empty() || name[0] == '.' || name.back() == '~';
}

// One source folder on its way to becoming a bundle. Make fills in the two names, ReadFolder the
// files and the flag, and ReadDependencies the dependencies. The on-disk spelling is kept because
// it is needed to open the files and goes into the asset paths.
struct SourceFolder {
    std::string folder;  // as on disk
    std::string bundle;  // lower case
    std::vector<std::string> files;
    std::vector<std::string> dependencies;
    bool hasDependencyFile = false;
};

// Also strips "\r", since the dependency file is split at "\n" alone and may have Windows line
// ends.
std::string Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return std::string(s);
}

bool ReadFolder(const fs::path& path, SourceFolder& out, std::string* error) {
    std::error_code ec;
    // Iteration with an error code stops the loop instead of throwing, so ec has to be looked at
    // after the loop; otherwise a half-read folder would pass for a complete one.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (IsSkippedFile(name)) continue;
        if (it->is_directory()) {
            SetError(error, (path / name).string() + ": folders inside a bundle folder are not packaged");
            return false;
        }
        if (!it->is_regular_file()) continue;
        // The dependency list steers the build and is not content: it is only noted here and stays
        // out of the files to package.
        if (name == ContentSetBuilder::DEPENDENCIES_FILE) {
            out.hasDependencyFile = true;
            continue;
        }
        if (!IsAddressableName(name) || !IsPlainName(AssetNameOfPath(name))) {
            SetError(error, (path / name).string() +
                                ": the file name cannot be an asset name (plain name without spaces or '?', "
                                "not starting with '.')");
            return false;
        }
        out.files.push_back(name);
    }
    if (ec) {
        SetError(error, path.string() + ": " + ec.message());
        return false;
    }
    // Directory order is unspecified. Sorting gives the manifest the same asset order on each
    // machine.
    std::sort(out.files.begin(), out.files.end());
    return true;
}

// Reads one bundle name per line; blank lines and lines starting with '#' are skipped. Names keep
// the order of the file, and a repeated one is logged and left out. out.bundle must already be set
// for the self-dependency check.
bool ReadDependencies(const fs::path& file, SourceFolder& out, std::string* error) {
    std::string reason;
    std::optional<std::vector<uint8_t>> bytes = WholeFile::Read(file, &reason);
    if (!bytes) {
        SetError(error, reason);
        return false;
    }
    std::string text(bytes->begin(), bytes->end());
    size_t start = 0, lineNumber = 0;
    // The <= allows one last empty line after a final "\n", which is skipped below. When no "\n"
    // is left, end is the text size, so start becomes size + 1 and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = Trim(std::string_view(text).substr(start, end - start));
        ++lineNumber;
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        // Lower-cased before the checks, so "UI" and "ui" count as the same dependency and match
        // the bundle names, which are lower case too.
        std::string name = ToLowerAscii(line);
        if (!IsAddressableName(name)) {
            SetError(error, file.string() + ":" + std::to_string(lineNumber) + ": " + QuoteForLog(line) +
                                " is not a bundle name");
            return false;
        }
        if (name == out.bundle) {
            SetError(error,
                     file.string() + ":" + std::to_string(lineNumber) + ": a bundle cannot depend on itself");
            return false;
        }
        if (std::find(out.dependencies.begin(), out.dependencies.end(), name) != out.dependencies.end()) {
            PlatformLog::Write(LogLevel::Warning, file.string() + ":" + std::to_string(lineNumber) + ": " +
                                                      QuoteForLog(name) + " is listed twice");
            continue;
        }
        out.dependencies.push_back(name);
    }
    return true;
}

}  // namespace

// Derived from a constant text, so every bundle made here carries the same type-tree hash.
Hash128 ContentSetBuilder::TextTypeTreeHash() {
    return Hash128::Of(std::string_view("velqua.TextAsset:bytes"));
}

std::optional<ContentSetBuilder::ContentSet> ContentSetBuilder::Make(const fs::path& sourceFolder,
                                                                     std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(sourceFolder, ec)) {
        SetError(error, sourceFolder.string() + ": not a folder");
        return std::nullopt;
    }

    std::vector<SourceFolder> folders;
    for (fs::directory_iterator it(sourceFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (IsSkippedFile(name)) continue;
        if (!it->is_directory()) {
            PlatformLog::Write(
                LogLevel::Warning,
                it->path().string() + ": only folders become bundles; this file is not packaged");
            continue;
        }
        if (!IsAddressableName(name)) {
            SetError(error, it->path().string() + ": the folder name cannot be a bundle name");
            return std::nullopt;
        }
        // Compared in lower case, so a folder called "ANDROID" is refused as well.
        if (IsReservedBundleName(ToLowerAscii(name))) {
            SetError(error, it->path().string() + ": the bundle name " + QuoteForLog(ToLowerAscii(name)) +
                                " is taken by the loaders' own files");
            return std::nullopt;
        }
        folders.push_back({name, ToLowerAscii(name), {}, {}, false});
    }
    if (ec) {
        SetError(error, sourceFolder.string() + ": " + ec.message());
        return std::nullopt;
    }
    // Equal names end up side by side, so the loop below needs to compare neighbours only. This
    // order also becomes the order of the catalogue.
    std::sort(folders.begin(), folders.end(),
              [](const SourceFolder& a, const SourceFolder& b) { return a.bundle < b.bundle; });
    for (size_t i = 1; i < folders.size(); ++i) {
        // Can happen where the file system tells case apart: folders "UI" and "Ui" both give the
        // bundle "ui".
        if (folders[i].bundle == folders[i - 1].bundle) {
            SetError(error, (sourceFolder / folders[i - 1].folder).string() + " and " +
                                (sourceFolder / folders[i].folder).string() + " would both be the bundle " +
                                QuoteForLog(folders[i].bundle));
            return std::nullopt;
        }
    }

    // All names are gathered before any dependency is checked, so a bundle may depend on one that
    // sorts after it.
    std::set<std::string> bundleNames;
    for (auto& f : folders) bundleNames.insert(f.bundle);
    std::map<std::string, std::string> assetOwner;  // asset name -> source file
    for (auto& f : folders) {
        fs::path folderPath = sourceFolder / f.folder;
        if (!ReadFolder(folderPath, f, error)) return std::nullopt;
        // A folder holding nothing but its dependency file also ends here, because that file is
        // not counted in files.
        if (f.files.empty()) {
            SetError(error, folderPath.string() + ": the folder has no files to package");
            return std::nullopt;
        }
        if (f.hasDependencyFile && !ReadDependencies(folderPath / DEPENDENCIES_FILE, f, error))
            return std::nullopt;
        for (auto& d : f.dependencies) {
            if (!bundleNames.count(d)) {
                SetError(error, (folderPath / DEPENDENCIES_FILE).string() + ": no folder makes the bundle " +
                                    QuoteForLog(d));
                return std::nullopt;
            }
        }
        for (auto& file : f.files) {
            // Loaders keep the first bundle that claims a name, so a second one would never be read.
            std::string asset = AssetNameOfPath(file);
            // emplace does not overwrite: on a clash, it points at the earlier owner, whose path
            // goes into the message. "Config.csv" and "Config.json" clash, even in different
            // folders, because both give the asset name "Config".
            auto [it, inserted] = assetOwner.emplace(asset, (folderPath / file).string());
            if (!inserted) {
                SetError(error, (folderPath / file).string() + ": the asset name " + QuoteForLog(asset) +
                                    " is already taken by " + it->second);
                return std::nullopt;
            }
        }
    }

    // From here on the names and dependencies are settled; what can still fail is reading, packing
    // and the limits of the writer and the catalogue.
    ContentSet set;
    for (auto& f : folders) {
        fs::path folderPath = sourceFolder / f.folder;
        BundleArchiveWriter writer;
        BundleManifestText manifest;
        for (auto& file : f.files) {
            std::string reason;
            std::optional<std::vector<uint8_t>> bytes = WholeFile::Read(folderPath / file, &reason);
            if (!bytes) {
                SetError(error, reason);
                return std::nullopt;
            }
            std::string path = std::string(ASSET_PATH_ROOT) + f.folder + "/" + file;
            // The path is passed as a copy because the manifest needs it next, while the bytes are
            // moved since nothing here uses them again.
            if (!writer.Add(path, std::move(*bytes), &reason)) {
                SetError(error, (folderPath / file).string() + ": " + reason);
                return std::nullopt;
            }
            manifest.assets.push_back(path);
        }
        std::string reason;
        std::optional<std::vector<uint8_t>> archive = writer.Finish(&reason);
        if (!archive) {
            SetError(error, "bundle " + QuoteForLog(f.bundle) + ": " + reason);
            return std::nullopt;
        }
        // The CRC covers the finished archive, so it must be taken before the archive is moved
        // into the set. The content hash comes from the writer's entries instead, and the same
        // value goes into both the manifest and the catalogue.
        manifest.crc = Crc32::Of(*archive);
        manifest.assetFileHash = writer.ContentHash();
        manifest.typeTreeHash = TextTypeTreeHash();
        manifest.dependencies = f.dependencies;
        if (!set.catalogue.Add({f.bundle, manifest.assetFileHash, f.dependencies}, &reason)) {
            SetError(error, "bundle " + QuoteForLog(f.bundle) + ": " + reason);
            return std::nullopt;
        }
        std::string text = manifest.ToText();
        set.files[f.bundle] = std::move(*archive);
        set.files[f.bundle + std::string(MANIFEST_SUFFIX)] = std::vector<uint8_t>(text.begin(), text.end());
    }

    // The loaders survive two bundles that need each other, but loading either keeps both.
    for (auto& b : set.catalogue.Bundles()) {
        for (auto& d : b.dependencies) {
            auto back = set.catalogue.GetDirectDependencies(d);
            // The name comparison reports each pair once: for "a" and "b" the warning comes while
            // looking at "a". Only direct pairs are found; a ring of three bundles gives no
            // warning.
            if (b.name < d && std::find(back.begin(), back.end(), b.name) != back.end()) {
                PlatformLog::Write(LogLevel::Warning, "content build: the bundles " + QuoteForLog(b.name) +
                                                          " and " + QuoteForLog(d) + " depend on each other");
            }
        }
    }

    // Made after the loop over the folders, because the catalogue inside must already hold every
    // bundle and its hash.
    std::string reason;
    std::optional<std::vector<uint8_t>> manageFile = set.catalogue.ToManageFile(&reason);
    if (!manageFile) {
        SetError(error, "manage file: " + reason);
        return std::nullopt;
    }
    // Needs the manage file's bytes for the CRC, so it has to run before they are moved into the
    // set.
    std::string manageManifest = BundleManifestText::ManageFileText(Crc32::Of(*manageFile), set.catalogue);
    std::string manageName(BundleCatalogue::MANAGE_FILE_NAME);
    set.files[manageName] = std::move(*manageFile);
    set.files[manageName + std::string(MANIFEST_SUFFIX)] =
        std::vector<uint8_t>(manageManifest.begin(), manageManifest.end());
    return set;
}

bool ContentSetBuilder::Write(const ContentSet& set, const fs::path& outputFolder, std::string* error) {
    std::error_code ec;
    fs::create_directories(outputFolder, ec);
    if (ec) {
        SetError(error, outputFolder.string() + ": " + ec.message());
        return false;
    }
    std::string manageName(BundleCatalogue::MANAGE_FILE_NAME);

    // What the folder held before, to remove bundles that are gone from the content.
    std::vector<std::string> previous;
    // The old list must be read now, since the manage file is replaced further down.
    if (fs::exists(outputFolder / manageName, ec)) {
        std::string ignored;
        // An old manage file that cannot be opened or parsed does not stop the build: previous
        // stays empty and no old bundle is removed.
        if (auto old = BundleArchive::OpenFile(outputFolder / manageName, &ignored)) {
            if (auto catalogue = BundleCatalogue::FromManageFile(*old, &ignored))
                previous = catalogue->GetAllAssetBundles();
        }
    }

    // Returns true both for a file just written and for one that already had the same bytes. If
    // the target cannot be read, for instance because it does not exist yet, it is written.
    auto writeOne = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        fs::path target = outputFolder / name;
        // Unchanged files keep their time stamps, so nothing downstream rebuilds for nothing.
        if (std::optional<std::vector<uint8_t>> existing = WholeFile::Read(target);
            existing && *existing == bytes)
            return true;
        return AtomicFile::Write(target.string(), bytes, error);
    };
    for (auto& [name, bytes] : set.files) {
        if (name == manageName) continue;
        if (!writeOne(name, bytes)) return false;
    }
    // The manage file goes last: until it is replaced, the old set stays consistent.
    auto manage = set.files.find(manageName);
    if (manage != set.files.end() && !writeOne(manageName, manage->second)) return false;

    // Removal waits until the new manage file is in place, so the one on disk does not list a
    // bundle that this loop has deleted.
    for (auto& name : previous) {
        // These names come from a file on disk and are about to become paths to delete, so they
        // are checked once more.
        if (!IsPlainName(name) || set.catalogue.Find(name)) continue;
        for (fs::path stale : {outputFolder / name, outputFolder / (name + std::string(MANIFEST_SUFFIX))}) {
            // remove returns false without an error when there was no such file, so that case logs
            // nothing. A failed removal only gives a warning, and the build still counts as
            // successful.
            if (fs::remove(stale, ec)) {
                PlatformLog::Write(LogLevel::Info, "content build: removed " + stale.string());
            } else if (ec) {
                PlatformLog::Write(LogLevel::Warning,
                                   "content build: cannot remove " + stale.string() + ": " + ec.message());
            }
        }
    }
    return true;
}

bool ContentSetBuilder::Build(const fs::path& sourceFolder, const fs::path& outputFolder,
                              std::string* error) {
    std::optional<ContentSet> set = Make(sourceFolder, error);
    // If Make fails, set is empty and Write is not called, so the output folder stays untouched.
    return set && Write(*set, outputFolder, error);
}

}  // namespace Velqua::Engine
