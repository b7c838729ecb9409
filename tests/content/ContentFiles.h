// File helpers of the content tests: whole-file reads, decryption through the openssl
// command line (an independent check of the stored cipher), a listing of every file below
// a folder, and a packaged set copied to a folder of the test's own.
#pragma once

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/WholeFile.h"
#include "engine/crypto/FileCipher.h"

namespace Velqua::Test {

inline std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
    return Engine::WholeFile::Read(p).value_or(std::vector<uint8_t>{});
}

inline std::string Hex(std::span<const uint8_t> bytes) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (uint8_t b : bytes) {
        s += d[b >> 4];
        s += d[b & 15];
    }
    return s;
}

// The plain bytes of a stored file as openssl decrypts it with the build's key; none when
// openssl refuses it.
inline std::optional<std::vector<uint8_t>> OpensslDecrypt(const std::filesystem::path& in,
                                                          const std::filesystem::path& out) {
    Engine::FileCipher cipher;
    std::string key = Hex(cipher.Key());
    std::string cmd = "openssl enc -d -aes-128-cbc -K " + key + " -iv " + key + " -in '" + in.string() +
                      "' -out '" + out.string() + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return std::nullopt;
    return ReadAll(out);
}

inline std::set<std::string> FilesBelow(const std::filesystem::path& root) {
    std::set<std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) files.insert(std::filesystem::relative(it->path(), root).generic_string());
    return files;
}

inline void WriteAll(const std::filesystem::path& p, std::string_view text) {
    std::filesystem::create_directories(p.parent_path());
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

}  // namespace Velqua::Test
