// The cipher of the content files kept on the device: AES-128-CBC with PKCS#7 padding,
// key and IV both the UTF-16LE bytes of an 8-character pass phrase. A stored file is the
// bare ciphertext (no header, no length, no checksum), so files written with one pass
// phrase can only be read with the same one. Failures never throw: they come back as
// "nothing" plus an error text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Velqua::Engine {

class FileCipher {
public:
    using Bytes = std::vector<uint8_t>;

    static constexpr size_t KEY_BYTES = 16;
    static constexpr size_t BLOCK_BYTES = 16;

    // The pass phrase of the build setting VELQUA_CONTENT_PASSPHRASE.
    FileCipher();
    // Another pass phrase (UTF-8), for tests and tools. One that is not 8 UTF-16 code units
    // long makes an unusable cipher: it is logged once and every operation fails.
    explicit FileCipher(std::string_view passPhrase);

    static std::string_view DefaultPassPhrase();

    bool IsUsable() const { return _usable; }
    // Key and IV (the same 16 bytes); empty when the pass phrase is unusable.
    std::span<const uint8_t> Key() const;

    // The ciphertext; empty only when the cipher is unusable (a real ciphertext is never
    // empty: padding adds at least one byte).
    Bytes Encrypt(std::span<const uint8_t> plain) const;
    // The plain bytes; none on a wrong pass phrase, bad padding or truncated input.
    std::optional<Bytes> Decrypt(std::span<const uint8_t> cipher, std::string* error = nullptr) const;

    // Writes the ciphertext of the bytes to the file: whole, to a temporary file in the same
    // folder (created if missing), flushed and renamed over the target, so a failure keeps the
    // old file. False on failure with the reason in error; a full disk's reason contains the
    // word "full" ("Disk full").
    bool EncryptFile(std::span<const uint8_t> plain, const std::filesystem::path& path,
                     std::string* error = nullptr) const;
    // The plain bytes of an encrypted file; none when it is missing or does not decrypt.
    std::optional<Bytes> DecryptFile(const std::filesystem::path& path, std::string* error = nullptr) const;

    // The error line the content loaders log when a stored file does not decrypt.
    static std::string DecryptFailureLogLine(const std::filesystem::path& path, std::string_view error);

private:
    std::optional<Bytes> Run(std::span<const uint8_t> input, bool encrypt, std::string* error) const;

    uint8_t _key[KEY_BYTES] = {};
    bool _usable = false;
};

}  // namespace Velqua::Engine
