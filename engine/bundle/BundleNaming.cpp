/*
 * Decides which names may be used as file names and archive paths, and converts names for lookups
 * and log lines. IsSafeEntryPath applies IsPlainName to each part of a path; the functions share
 * no state.
 */
#include "engine/bundle/BundleNaming.h"

#include <cstdio>

namespace Velqua::Engine {

bool IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > MAX_PLAIN_NAME_LENGTH) return false;
    if (name == ".") return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char ch : name) {
        // Plain char may be signed; without the cast, UTF-8 bytes from 0x80 up would be negative
        // and be taken for control characters.
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    }
    return true;
}

bool IsSafeEntryPath(std::string_view path) {
    if (path.empty() || path.size() > MAX_ENTRY_PATH_LENGTH) return false;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        // Leading, trailing and doubled slashes each produce an empty part, which IsPlainName
        // rejects: "a//b" fails at its second part.
        std::string_view part = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (!IsPlainName(part)) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::string AssetNameOfPath(std::string_view path) {
    size_t slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The first dot counts, so "a.b.csv" gives "a" and a leading dot gives an empty name.
    size_t dot = last.find('.');
    return std::string(dot == std::string_view::npos ? last : last.substr(0, dot));
}

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string QuoteForLog(std::string_view name) {
    constexpr size_t kMaxShown = 160;
    std::string out = "\"";
    for (size_t i = 0; i < name.size() && i < kMaxShown; ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
            // An escape such as \x1f takes four characters and the terminator.
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (name.size() > kMaxShown) out += "...";
    out += "\"";
    return out;
}

}  // namespace Velqua::Engine
