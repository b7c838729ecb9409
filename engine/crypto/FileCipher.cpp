/*
 * Encrypts and decrypts buffers and whole files with AES-128-CBC and PKCS#7 padding. The
 * constructor turns the pass phrase into 16 key bytes through ToUtf16Le, or logs an error and
 * leaves the object unusable, which the public methods test before any cipher work. Run does both
 * directions and has two bodies, one for OpenSSL's direct AES functions and one for the EVP
 * interface, chosen when compiling. EncryptFile ends in AtomicFile::Write; DecryptFile begins with
 * WholeFile::Read and passes its bytes to Decrypt.
 */
#include "engine/crypto/FileCipher.h"

// The block cipher is used directly where the library still offers it: its algorithm tables
// (set up on the first use of the EVP interface) cost a few milliseconds and a couple of
// megabytes at start, for one cipher the game knows in advance.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/aes.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/WholeFile.h"
#include "engine/util/AtomicFile.h"

#ifndef VELQUA_CONTENT_PASSPHRASE
#error "VELQUA_CONTENT_PASSPHRASE must be defined by the build"
#endif

namespace Velqua::Engine {

namespace {

// UTF-16 code units of a UTF-8 text; -1 when the text is not valid UTF-8.
constexpr int Utf16Length(std::string_view text) {
    int units = 0;
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the sequence: C3 starts two bytes and F0 starts four.
        // Only a four-byte sequence counts as two units, since UTF-16 writes it as a surrogate
        // pair.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > text.size()) return -1;
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

// A wrong default would only show up as unreadable files on the device, so refuse to build.
static_assert(Utf16Length(VELQUA_CONTENT_PASSPHRASE) == 8,
              "VELQUA_CONTENT_PASSPHRASE must be 8 characters (16 bytes of UTF-16LE: an AES-128 key)");

// UTF-16LE bytes of a UTF-8 text; false when it is not valid UTF-8.
bool ToUtf16Le(std::string_view text, std::vector<uint8_t>& out) {
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        uint32_t cp = 0;
        size_t n = 0;
        if (c < 0x80) {
            cp = c, n = 1;
        } else if ((c >> 5) == 0x6) {
            cp = c & 0x1F, n = 2;
        } else if ((c >> 4) == 0xE) {
            cp = c & 0x0F, n = 3;
        } else if ((c >> 3) == 0x1E) {
            cp = c & 0x07, n = 4;
        } else {
            return false;
        }
        // Has to come before the loop, which would otherwise read past the end of a text cut off
        // inside a character.
        if (i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc >> 6) != 0x2) return false;
            // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, stored
            // as AC 20.
            cp = (cp << 6) | (cc & 0x3F);
        }
        i += n;
        auto put = [&out](uint32_t unit) {
            out.push_back(static_cast<uint8_t>(unit & 0xFF));
            out.push_back(static_cast<uint8_t>(unit >> 8));
        };
        if (cp >= 0x10000) {
            // Code points above 0xFFFF are split into ten high and ten low bits: 0x1F600 leaves
            // 0xF600, which gives D83D and DE00.
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return true;
}

#ifdef OPENSSL_NO_DEPRECATED_3_0
struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// OpenSSL's queued error texts, cleared so they do not leak into a later call.
std::string OpenSslErrors() {
    std::string text;
    // ERR_get_error removes the entry it returns, so the loop ends with the queue empty.
    while (unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        if (!text.empty()) text += "; ";
        text += buffer;
    }
    return text;
}

#endif

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

FileCipher::FileCipher() : FileCipher(DefaultPassPhrase()) {}

FileCipher::FileCipher(std::string_view passPhrase) {
    std::vector<uint8_t> key;
    // On invalid UTF-8 the key holds just the units converted before the bad character, so the
    // size logged below can be smaller than the phrase suggests.
    if (!ToUtf16Le(passPhrase, key) || key.size() != KEY_BYTES) {
        // The pass phrase itself is a secret: only its size goes to the log.
        PlatformLog::Write(LogLevel::Error,
                           "FileCipher: the pass phrase must be 8 characters (16 bytes of UTF-16LE), got " +
                               std::to_string(key.size()) + " bytes; the cipher is unusable");
        return;
    }
    std::copy(key.begin(), key.end(), _key);
    _usable = true;
}

std::string_view FileCipher::DefaultPassPhrase() {
    return VELQUA_CONTENT_PASSPHRASE;
}

std::span<const uint8_t> FileCipher::Key() const {
    // An empty span tells the caller there is no key, instead of showing bytes that were never set
    // from a phrase.
    if (!_usable) return {};
    return {_key, KEY_BYTES};
}

// One pass of AES-128-CBC in either direction; none with the reason on failure. The only
// failure of a decryption with valid input sizes is the padding check at the end.
std::optional<FileCipher::Bytes> FileCipher::Run(std::span<const uint8_t> input, bool encrypt,
                                                 std::string* error) const {
#ifndef OPENSSL_NO_DEPRECATED_3_0
    AES_KEY schedule;
    uint8_t iv[BLOCK_BYTES];
    // A working copy, because AES_cbc_encrypt overwrites the vector with the last cipher block it
    // handled.
    std::copy(_key, _key + BLOCK_BYTES, iv);
    // Clears the expanded key on each return path, early failures included.
    struct Wipe {
        AES_KEY& k;
        ~Wipe() { OPENSSL_cleanse(&k, sizeof k); }
    } wipe{schedule};
    if (encrypt) {
        if (AES_set_encrypt_key(_key, 128, &schedule) != 0) {
            SetError(error, "cannot set up AES-128-CBC");
            return std::nullopt;
        }
        // PKCS#7: 1 to 16 bytes of the pad's length, so the plain size is always known.
        const size_t whole = input.size() - input.size() % BLOCK_BYTES;
        // For 20 bytes of input, whole is 16 and pad is 12, giving 32 bytes out. For 16 bytes pad
        // is a full 16, again 32 out, and empty input gives one block of padding.
        const size_t pad = BLOCK_BYTES - input.size() % BLOCK_BYTES;
        Bytes out(whole + BLOCK_BYTES);
        if (whole) AES_cbc_encrypt(input.data(), out.data(), whole, &schedule, iv, AES_ENCRYPT);
        uint8_t last[BLOCK_BYTES];
        std::copy(input.begin() + static_cast<std::ptrdiff_t>(whole), input.end(), last);
        std::fill(last + (BLOCK_BYTES - pad), last + BLOCK_BYTES, static_cast<uint8_t>(pad));
        // Continues the chain from the call above through iv; starting from a fresh vector here
        // would produce a last block that does not decrypt.
        AES_cbc_encrypt(last, out.data() + whole, BLOCK_BYTES, &schedule, iv, AES_ENCRYPT);
        OPENSSL_cleanse(last, sizeof last);
        return out;
    }
    // Refusing empty input also keeps out.back() below valid.
    if (input.empty() || input.size() % BLOCK_BYTES != 0 || AES_set_decrypt_key(_key, 128, &schedule) != 0) {
        SetError(error, "decryption failed: not a whole number of blocks");
        return std::nullopt;
    }
    Bytes out(input.size());
    AES_cbc_encrypt(input.data(), out.data(), input.size(), &schedule, iv, AES_DECRYPT);
    const uint8_t pad = out.back();
    // The range test comes first, so the loop never steps back more than one block and stays
    // inside the buffer.
    bool padded = pad >= 1 && pad <= BLOCK_BYTES;
    for (size_t i = 0; padded && i < pad; ++i) padded = out[out.size() - 1 - i] == pad;
    if (!padded) {
        // The output of a failed decryption is wiped before its memory is released.
        OPENSSL_cleanse(out.data(), out.size());
        SetError(error, "bad padding: wrong pass phrase or damaged data");
        return std::nullopt;
    }
    out.resize(out.size() - pad);
    return out;
#else
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    // EVP applies PKCS#7 padding by default, so this branch gives the same bytes as the one above.
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, _key, _key, encrypt ? 1 : 0) != 1) {
        SetError(error, "cannot set up AES-128-CBC: " + OpenSslErrors());
        return std::nullopt;
    }
    // Room for the padding: the output can exceed the input by up to one block.
    Bytes out(input.size() + BLOCK_BYTES);
    size_t written = 0;
    // EVP takes int lengths: feed large buffers in pieces.
    constexpr size_t kPiece = 1u << 30;
    for (size_t done = 0; done < input.size();) {
        int piece = static_cast<int>(std::min(kPiece, input.size() - done));
        int n = 0;
        if (EVP_CipherUpdate(ctx.get(), out.data() + written, &n, input.data() + done, piece) != 1) {
            SetError(error,
                     std::string(encrypt ? "encryption" : "decryption") + " failed: " + OpenSslErrors());
            return std::nullopt;
        }
        // Counts what came out, which can differ from the piece fed in, since EVP holds back an
        // unfinished block, and on decryption the last one too.
        written += static_cast<size_t>(n);
        done += static_cast<size_t>(piece);
    }
    int tail = 0;
    // Writes the padded last block when encrypting; when decrypting, checks the padding and
    // releases the rest of the plain bytes.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) {
        std::string detail = OpenSslErrors();
        SetError(error, std::string(encrypt ? "encryption failed"
                                            : "bad padding: wrong pass phrase or damaged data") +
                            (detail.empty() ? std::string() : " (" + detail + ")"));
        return std::nullopt;
    }
    out.resize(written + static_cast<size_t>(tail));
    return out;
#endif
}

// Empty output means failure and nothing else, since even empty input encrypts to 16 bytes.
// EncryptFile depends on this.
FileCipher::Bytes FileCipher::Encrypt(std::span<const uint8_t> plain) const {
    if (!_usable) return {};
    std::string error;
    std::optional<Bytes> out = Run(plain, true, &error);
    if (!out) {
        PlatformLog::Write(LogLevel::Error, "FileCipher: " + error);
        return {};
    }
    return std::move(*out);
}

std::optional<FileCipher::Bytes> FileCipher::Decrypt(std::span<const uint8_t> cipher,
                                                     std::string* error) const {
    if (!_usable) {
        SetError(error, "the cipher has no usable pass phrase");
        return std::nullopt;
    }
    // Run would refuse these sizes too, but here the reason can name the size.
    if (cipher.empty() || cipher.size() % BLOCK_BYTES != 0) {
        SetError(error, "ciphertext of " + std::to_string(cipher.size()) +
                            " bytes is not a whole number of 16-byte blocks (truncated or not encrypted)");
        return std::nullopt;
    }
    return Run(cipher, false, error);
}

bool FileCipher::EncryptFile(std::span<const uint8_t> plain, const std::filesystem::path& path,
                             std::string* error) const {
    // Tested here as well because Encrypt has no way to hand back a reason.
    if (!_usable) {
        SetError(error, "the cipher has no usable pass phrase");
        return false;
    }
    Bytes cipher = Encrypt(plain);
    // The file is not touched unless encryption succeeded.
    if (cipher.empty()) {
        SetError(error, "encryption failed");
        return false;
    }
    return AtomicFile::Write(path.string(), cipher, error);
}

std::optional<FileCipher::Bytes> FileCipher::DecryptFile(const std::filesystem::path& path,
                                                         std::string* error) const {
    std::optional<Bytes> cipher = WholeFile::Read(path, error);
    // WholeFile::Read has already put its reason in error.
    if (!cipher) return std::nullopt;
    return Decrypt(*cipher, error);
}

// Only builds the text; nothing is logged here.
std::string FileCipher::DecryptFailureLogLine(const std::filesystem::path& path, std::string_view error) {
    return "json에셋번들 복호화 진행중에 에러가 발생했습니다. strInputFile : " + path.string() +
           ", exception :  " + std::string(error);
}

}  // namespace Velqua::Engine
