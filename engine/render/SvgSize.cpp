/*
 * Finds an SVG's declared pixel size by scanning its text, without an XML parser, and stamps files
 * from a single stat call. Both StampOf overloads differ only in how they name the file and share
 * one helper that turns the stat result into a stamp. Each function reports failure as an empty
 * optional, so callers need no error codes.
 */
#include "engine/render/SvgSize.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

namespace Velqua::Engine {

std::optional<Vector2> DeclaredSvgSize(std::span<const uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t open = text.find("<svg");
    // Skips longer names that merely begin with these letters, such as "<svgfoo": the tag name
    // must be followed by a blank.
    while (open != std::string_view::npos && open + 4 < text.size() &&
           !std::isspace(static_cast<unsigned char>(text[open + 4])))
        open = text.find("<svg", open + 4);
    if (open == std::string_view::npos || open + 4 >= text.size()) return std::nullopt;
    size_t close = text.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view tag = text.substr(open, close - open);
    auto attribute = [&](std::string_view name) -> std::optional<float> {
        for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
            // A whole attribute name: preceded by a blank, followed by ="
            if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
            size_t q = at + name.size();
            if (tag.substr(q, 2) != "=\"") continue;
            size_t end = tag.find('"', q + 2);
            if (end == std::string_view::npos) return std::nullopt;
            std::string value(tag.substr(q + 2, end - q - 2));
            if (value.ends_with("px")) value.resize(value.size() - 2);
            char* rest = nullptr;
            float v = std::strtof(value.c_str(), &rest);
            // The whole value must be a number: "12.5px" has lost its suffix and gives 12.5, while
            // "100%" stops at the percent sign and gives none. Writing !(v > 0) also turns away
            // NaN.
            if (rest == value.c_str() || *rest != '\0' || !(v > 0) || v > 100000) return std::nullopt;
            return v;
        }
        return std::nullopt;
    };
    std::optional<float> w = attribute("width"), h = attribute("height");
    if (!w || !h) return std::nullopt;
    return Vector2{*w, *h};
}

namespace {

std::optional<FileStamp> Of(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    // Seconds and nanoseconds join in one integer: 2 s and 5 ns become 2000000005.
    return FileStamp{static_cast<uint64_t>(st.st_size),
                     static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

}  // namespace

std::optional<FileStamp> StampOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return Of(st);
}

std::optional<FileStamp> StampOf(int dirFd, const char* relative) {
    struct stat st {};
    // Flag 0 follows symbolic links, as stat does above.
    if (dirFd < 0 || ::fstatat(dirFd, relative, &st, 0) != 0) return std::nullopt;
    return Of(st);
}

}  // namespace Velqua::Engine
