// Writes a file whole or not at all: the bytes go to a temporary file in the same folder,
// are flushed to disk, and the temporary file is renamed over the target; the folder is
// flushed too. A crash at any moment leaves either the old or the new content.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Velqua::Engine {

struct AtomicFile {
    // On failure returns false and sets error to a text naming the cause; a full disk
    // (ENOSPC, EDQUOT) always reads "Disk full".
    static bool Write(const std::string& path, std::string_view bytes, std::string* error = nullptr);

    // One file of a set written together.
    struct Item {
        std::string path;
        std::string_view bytes;  // read during WriteAll only
        bool ok = false;         // set by WriteAll
        std::string error;       // why not, as Write says it
    };
    // Writes each file as Write does, with the same guarantee for each, but flushes the files
    // to disk side by side (the file system commits them together, where one after the other
    // waits for the disk each time) and each folder once after the renames. A file that
    // cannot be written leaves the others written. True when every one was.
    static bool WriteAll(std::vector<Item>& items);

    static bool Write(const std::string& path, const std::vector<uint8_t>& bytes,
                      std::string* error = nullptr) {
        return Write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                     error);
    }
    static bool Read(const std::string& path, std::string& out, size_t maxBytes = 256u << 20);
};

}  // namespace Velqua::Engine
