/*
 * Cuts the asset list out of a manifest text and squeezes it into one line, with "?" before each
 * path.
 */
#include "game/content/AssetBundleManifestUtility.h"

namespace Velqua {

namespace {

// Goes on after each match, so replaced text is not searched again. The searched text must not be
// empty, or the loop would never advance.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(s.size());
    size_t pos = 0;
    for (size_t at; (at = s.find(from, pos)) != std::string::npos; pos = at + from.size()) {
        out.append(s, pos, at - pos);
        out.append(to);
    }
    out.append(s, pos, std::string::npos);
    s = std::move(out);
}

}  // namespace

std::string AssetBundleManifestUtility::GetMinimal(std::string_view strStreamInfo_) {
    constexpr std::string_view kAssets = "Assets:\n";
    constexpr std::string_view kDependencies = "\nDependencies:";
    size_t assets = strStreamInfo_.find(kAssets);
    size_t dependencies = strStreamInfo_.find(kDependencies);
    if (dependencies == std::string_view::npos || assets == std::string_view::npos) return {};
    size_t start = assets + kAssets.size();
    // In "Assets:\nDependencies:" both markers share the newline, so the end lies one before the
    // start and the length would wrap around.
    if (dependencies < start) return {};
    std::string text(strStreamInfo_.substr(start, dependencies - start));
    // Must come before the spaces go, or "- " would no longer match. "- a/x.png\n- a/y.png" ends
    // as "?a/x.png?a/y.png".
    ReplaceAll(text, "- ", "?");
    ReplaceAll(text, "\n", "");
    ReplaceAll(text, " ", "");
    return text;
}

}  // namespace Velqua
