// Reads and writes files as a whole. A write goes to a temporary file in the same
// folder, is flushed to the disk and then renamed over the target, so a reader sees
// either the old file or the new one, never a torn mix (a crash or a full disk keeps
// the old file). Errors come back as text for the caller's log and dialogs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Velqua::Engine {

class WholeFile {
public:
    using Bytes = std::vector<uint8_t>;

    // The file's bytes; none (with the reason in error) when it cannot be read.
    static std::optional<Bytes> Read(const std::filesystem::path& path, std::string* error = nullptr);

    // Replaces the file with the bytes. The folder must exist. On failure the old file is
    // untouched, no temporary file is left behind, and error tells why.
    static bool WriteAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                                std::string* error = nullptr);

    // The error text for an errno of an operation on a path. Out-of-space errors (ENOSPC,
    // EDQUOT) always carry the word "full": callers decide on the disk-full dialog by it.
    static std::string IoErrorText(int errorNumber, std::string_view operation,
                                   const std::filesystem::path& path);
};

}  // namespace Velqua::Engine
