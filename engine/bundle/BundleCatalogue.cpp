/*
 * Holds the list of bundles and converts it to and from JSON text and a manage file. Entries come
 * in through two doors: Add, which rejects anything out of form, and Parse, which drops or repairs
 * single bad entries from outside text; both end in Append, which keeps the vector and the name
 * index in step. ToManageFile wraps the output of ToText in an archive, and FromManageFile takes
 * that text out again and hands it to Parse. Lookups go through the index, while listings follow
 * the order in which bundles were appended.
 */
#include "engine/bundle/BundleCatalogue.h"

#include <nlohmann/json.hpp>

#include "engine/bundle/BundleArchive.h"
#include "engine/bundle/BundleArchiveWriter.h"
#include "engine/bundle/BundleNaming.h"
#include "engine/core/Log.h"

namespace Velqua::Engine {

namespace {

constexpr std::string_view kFormatName = "velqua-bundle-catalogue";

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Upper-case ASCII letters are the only ones that ToLowerAscii changes, so "ui" passes, "Ui"
// fails, and UTF-8 bytes have no effect on the case test.
bool IsLowerPlainName(std::string_view name) {
    return IsPlainName(name) && ToLowerAscii(name) == name;
}

// Returns an empty result so that callers can log, set the reason and leave in one return
// statement.
std::optional<BundleCatalogue> Refuse(std::string* error, const std::string& reason) {
    PlatformLog::Write(LogLevel::Error, "BundleCatalogue: refused the catalogue: " + reason);
    SetError(error, reason);
    return std::nullopt;
}

// Unlike Refuse, this leaves the caller's error string alone: a parse that dropped entries still
// succeeds, and the log is the only place that tells of the loss.
void Drop(const std::string& what) {
    PlatformLog::Write(LogLevel::Error, "BundleCatalogue: dropped " + what);
}

}  // namespace

// All checks run before Append, so a failed call leaves the catalogue as it was. A dependency need
// not be listed here itself; making sure that it exists is up to the caller.
bool BundleCatalogue::Add(Bundle bundle, std::string* error) {
    if (!IsLowerPlainName(bundle.name)) {
        SetError(error, "bundle name " + QuoteForLog(bundle.name) + " is not a lower-case plain name");
        return false;
    }
    if (Find(bundle.name)) {
        SetError(error, "bundle " + QuoteForLog(bundle.name) + " is already listed");
        return false;
    }
    // Tested with >= because one more bundle is about to join: with 10000 listed, the next is
    // refused. The dependency list below is already complete, so > lets exactly 256 through.
    if (_bundles.size() >= MAX_BUNDLES) {
        SetError(error, "more than " + std::to_string(MAX_BUNDLES) + " bundles");
        return false;
    }
    if (bundle.dependencies.size() > MAX_DEPENDENCIES) {
        SetError(error, "bundle " + QuoteForLog(bundle.name) + " has more than " +
                            std::to_string(MAX_DEPENDENCIES) + " dependencies");
        return false;
    }
    for (auto& d : bundle.dependencies) {
        if (!IsLowerPlainName(d)) {
            SetError(error, "dependency " + QuoteForLog(d) + " of " + QuoteForLog(bundle.name) +
                                " is not a lower-case plain name");
            return false;
        }
    }
    Append(std::move(bundle));
    return true;
}

// Does no checks of its own. Callers must have ruled out a listed name, because emplace would keep
// the old position while the vector still grew.
void BundleCatalogue::Append(Bundle bundle) {
    // The size before push_back is the position the bundle is about to take (the third bundle gets
    // 2). This line must also come first because the next one moves the name away.
    _index.emplace(bundle.name, _bundles.size());
    _bundles.push_back(std::move(bundle));
}

const BundleCatalogue::Bundle* BundleCatalogue::Find(std::string_view name) const {
    auto it = _index.find(ToLowerAscii(name));
    // The pointer leads into _bundles, so a later Append may invalidate it.
    return it == _index.end() ? nullptr : &_bundles[it->second];
}

std::vector<std::string> BundleCatalogue::GetAllAssetBundles() const {
    std::vector<std::string> names;
    names.reserve(_bundles.size());
    for (auto& b : _bundles) names.push_back(b.name);
    return names;
}

Hash128 BundleCatalogue::GetAssetBundleHash(std::string_view name) const {
    const Bundle* b = Find(name);
    return b ? b->hash : Hash128();
}

std::vector<std::string> BundleCatalogue::GetDirectDependencies(std::string_view name) const {
    const Bundle* b = Find(name);
    return b ? b->dependencies : std::vector<std::string>();
}

std::string BundleCatalogue::ToText() const {
    // The ordered JSON type keeps keys in insertion order, so each entry reads name, hash,
    // dependencies.
    nlohmann::ordered_json bundles = nlohmann::ordered_json::array();
    for (auto& b : _bundles) {
        nlohmann::ordered_json entry;
        entry["name"] = b.name;
        entry["hash"] = b.hash.ToString();
        entry["dependencies"] = b.dependencies;
        bundles.push_back(std::move(entry));
    }
    nlohmann::ordered_json doc;
    doc["format"] = kFormatName;
    doc["version"] = FORMAT_VERSION;
    doc["bundles"] = std::move(bundles);
    return doc.dump(2) + "\n";
}

std::optional<BundleCatalogue> BundleCatalogue::Parse(std::string_view text, std::string* error) {
    if (text.size() > MAX_TEXT_BYTES) {
        return Refuse(error, "text of " + std::to_string(text.size()) +
                                 " bytes is larger than the limit of " + std::to_string(MAX_TEXT_BYTES));
    }
    // With exceptions turned off, bad syntax yields a discarded value, which the next line tests.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return Refuse(error, "not JSON text");
    if (!doc.is_object()) return Refuse(error, "not a JSON object");
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_string() || format->get<std::string>() != kFormatName)
        return Refuse(error, "not a bundle catalogue (\"format\" is missing or wrong)");
    auto version = doc.find("version");
    // The number must be written as an integer: 1 is accepted, 1.0 is not.
    if (version == doc.end() || !version->is_number_integer() || version->get<int64_t>() != FORMAT_VERSION)
        return Refuse(error, "unsupported catalogue version");
    auto bundles = doc.find("bundles");
    if (bundles == doc.end() || !bundles->is_array()) return Refuse(error, "\"bundles\" is not a list");
    // Counts the raw list, before any entry is dropped, so 10001 entries are refused even if some
    // of them are unusable.
    if (bundles->size() > MAX_BUNDLES) {
        return Refuse(error, "lists " + std::to_string(bundles->size()) +
                                 " bundles, more than the limit of " + std::to_string(MAX_BUNDLES));
    }

    BundleCatalogue catalogue;
    size_t position = 0;
    for (auto& entry : *bundles) {
        // Counts from 0 and advances for dropped entries too, so the number in the log matches the
        // place in the JSON list.
        std::string where = "bundle entry " + std::to_string(position++);
        if (!entry.is_object()) {
            Drop(where + ": not an object");
            continue;
        }
        auto name = entry.find("name");
        if (name == entry.end() || !name->is_string()) {
            Drop(where + ": no name");
            continue;
        }
        Bundle bundle;
        bundle.name = name->get<std::string>();
        if (!IsPlainName(bundle.name)) {
            Drop(where + " " + QuoteForLog(bundle.name) + ": not a plain name");
            continue;
        }
        if (ToLowerAscii(bundle.name) != bundle.name) {
            PlatformLog::Write(LogLevel::Warning, "BundleCatalogue: bundle name " + QuoteForLog(bundle.name) +
                                                      " is not lower case; it is listed in lower case");
            bundle.name = ToLowerAscii(bundle.name);
        }
        auto hash = entry.find("hash");
        // Stays empty for a missing hash, a value that is not a string and a malformed one, so one
        // test below covers all three.
        std::optional<Hash128> parsed;
        if (hash != entry.end() && hash->is_string()) parsed = Hash128::TryParse(hash->get<std::string>());
        if (!parsed) {
            Drop(where + " " + QuoteForLog(bundle.name) + ": no valid hash");
            continue;
        }
        bundle.hash = *parsed;
        auto deps = entry.find("dependencies");
        // A missing or null list means no dependencies; any other type costs the bundle its place.
        if (deps != entry.end() && !deps->is_null()) {
            if (!deps->is_array()) {
                Drop(where + " " + QuoteForLog(bundle.name) + ": \"dependencies\" is not a list");
                continue;
            }
            // Breaking this limit refuses the whole catalogue, whereas a wrong type or a bad name
            // only loses the entry or the dependency.
            if (deps->size() > MAX_DEPENDENCIES) {
                return Refuse(
                    error, "bundle " + QuoteForLog(bundle.name) + " lists " + std::to_string(deps->size()) +
                               " dependencies, more than the limit of " + std::to_string(MAX_DEPENDENCIES));
            }
            for (auto& d : *deps) {
                // The type test must come first, since get_ref throws on a value that is not a
                // string.
                if (!d.is_string() || !IsPlainName(d.get_ref<const std::string&>())) {
                    Drop("a dependency of " + QuoteForLog(bundle.name) + ": not a plain name");
                    continue;
                }
                bundle.dependencies.push_back(ToLowerAscii(d.get<std::string>()));
            }
        }
        // Runs after the name was lower-cased, so "UI" followed by "ui" counts as a duplicate and
        // the second is dropped.
        if (catalogue.Find(bundle.name)) {
            Drop(where + " " + QuoteForLog(bundle.name) + ": listed twice, the first entry is kept");
            continue;
        }
        catalogue.Append(std::move(bundle));
    }
    return catalogue;
}

std::optional<std::vector<uint8_t>> BundleCatalogue::ToManageFile(std::string* error) const {
    std::string text = ToText();
    BundleArchiveWriter writer;
    // The path's ".json" ending is not part of the asset name, which is why FromManageFile looks
    // for "assetbundlemanifest".
    if (!writer.Add(std::string(CATALOGUE_ENTRY_PATH), std::vector<uint8_t>(text.begin(), text.end()), error))
        return std::nullopt;
    return writer.Finish(error);
}

std::optional<BundleCatalogue> BundleCatalogue::FromManageFile(const BundleArchive& manageFile,
                                                               std::string* error) {
    if (!manageFile.Contains(CATALOGUE_ASSET_NAME)) {
        return Refuse(error, "the manage file " + manageFile.Origin() + " holds no asset \"" +
                                 std::string(CATALOGUE_ASSET_NAME) + "\"");
    }
    const BundleArchive::Asset* asset = manageFile.Find(CATALOGUE_ASSET_NAME);
    // The recorded size is compared before ReadText is called, so an asset over the limit is
    // refused without being turned into a string. Parse then checks the length of the text itself.
    if (asset->size > MAX_TEXT_BYTES) {
        return Refuse(error, "the catalogue asset of " + std::to_string(asset->size) +
                                 " bytes is larger than the limit of " + std::to_string(MAX_TEXT_BYTES));
    }
    std::optional<std::string> text = manageFile.ReadText(CATALOGUE_ASSET_NAME);
    if (!text) return Refuse(error, "the catalogue asset of " + manageFile.Origin() + " cannot be read");
    return Parse(*text, error);
}

}  // namespace Velqua::Engine
