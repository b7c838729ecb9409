// Checks and conversions of the names that travel with content: bundle names from a
// catalogue, asset paths from an archive or a manifest, dependency names from a server.
// Such names later become file names below the data folder, so anything that could
// leave that folder or confuse the line-based manifest text is refused here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Velqua::Engine {

// Longest bundle or asset name we accept (bytes).
inline constexpr size_t MAX_PLAIN_NAME_LENGTH = 128;
// Longest entry path inside a bundle archive (bytes).
inline constexpr size_t MAX_ENTRY_PATH_LENGTH = 1024;

// A single file name: not empty, at most MAX_PLAIN_NAME_LENGTH bytes, no '/', '\\', "..",
// NUL or other control characters, and not "." itself. Such a name can never be absolute.
bool IsPlainName(std::string_view name);

// A relative path inside an archive: parts separated by '/', each part a plain name, no
// leading '/', no empty parts, at most MAX_ENTRY_PATH_LENGTH bytes.
bool IsSafeEntryPath(std::string_view path);

// The asset name of a path: the last part cut at its first '.' ("a/b/Config.csv" -> "Config").
std::string AssetNameOfPath(std::string_view path);

// ASCII lower case; other bytes (UTF-8 text) stay as they are.
std::string ToLowerAscii(std::string_view text);

// A short, printable rendering of an untrusted name for log lines.
std::string QuoteForLog(std::string_view name);

}  // namespace Velqua::Engine
