/*
 * Formats text through one shared builder and copies folder trees. Formatting empties the builder
 * before each use and returns its own string, so a later call leaves earlier results intact. The
 * copy prepares the destination, then walks the source, and tells failures of the walk, which end
 * it, from failures of single entries, which do not.
 */
#include "game/shell/Utility.h"

#include <filesystem>

#include "game/shell/Debug.h"

namespace Velqua {

std::string& Utility::stringBuilder() {
    // Built on the first call, so it is ready whenever a caller needs it.
    static std::string builder;
    return builder;
}

std::string Utility::UseStringBuilderArgs(std::string_view strFormat_,
                                          const std::vector<Engine::FormatArg>& args_) {
    ClearStringBuilder();
    bool ok = true;
    stringBuilder() += Engine::CompositeFormat(strFormat_, args_, &ok);
    if (!ok) Debug::LogError("Input string was not in a correct format: " + std::string(strFormat_));
    return stringBuilder();
}

bool Utility::CopyAllFiles(const std::string& strFromPath_, const std::string& strDestinationPath_,
                           bool bDelete_) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Without bDelete_, destination files that have no counterpart in the source stay.
    if (bDelete_ && fs::exists(strDestinationPath_, ec)) fs::remove_all(strDestinationPath_, ec);
    fs::create_directories(strDestinationPath_, ec);
    if (ec) {
        Debug::LogError("CopyAllFiles: " + ec.message() + " (" + strDestinationPath_ + ")");
        return false;
    }
    bool ok = true;
    auto mapPath = [&](const fs::path& p) {
        // The destination path is the found path with the source path replaced.
        std::string s = p.string();
        std::string::size_type at;
        while ((at = s.find(strFromPath_)) != std::string::npos)
            s.replace(at, strFromPath_.size(), strDestinationPath_);
        return s;
    };
    // A folder is visited before its contents, so its copy is created before files go into it.
    // Passing ec makes a failed step end the loop instead of throwing.
    for (auto it = fs::recursive_directory_iterator(strFromPath_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const auto& entry = *it;
        // With source a/old and destination b/new, a/old/x/1.txt becomes b/new/x/1.txt.
        std::string target = mapPath(entry.path());
        // Kept apart from ec, which the loop condition tests: one failed entry is logged and the
        // walk goes on.
        std::error_code e2;
        if (entry.is_directory(e2)) {
            fs::create_directories(target, e2);
        } else if (entry.is_regular_file(e2)) {
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, e2);
        }
        if (e2) {
            Debug::LogError("CopyAllFiles: " + e2.message() + " (" + target + ")");
            ok = false;
        }
    }
    // Set when the source could not be opened or a step failed; entries copied before that remain.
    if (ec) {
        Debug::LogError("CopyAllFiles: " + ec.message() + " (" + strFromPath_ + ")");
        ok = false;
    }
    return ok;
}

}  // namespace Velqua
