/*
 * Signs data with the build's private key and checks signatures with its public key, through
 * OpenSSL's EVP calls with SHA-256. Sign passes the raw signature to Base64Encode; Verify decodes
 * the text first and then checks it. Each key is parsed from its PEM text on first use and kept
 * for the process, while each call makes its own digest context.
 */
#include "engine/crypto/ReceiptSignature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "velqua_store_keys.h"

namespace Velqua::Engine::ReceiptSignature {

namespace {

struct PkeyDeleter {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyDeleter>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;

// The length -1 makes OpenSSL measure the text itself, so pem must be zero-terminated. The parsed
// key does not depend on the BIO, which is freed on both outcomes; text that does not parse gives
// a null Pkey.
Pkey ReadKey(const char* pem, bool isPrivate) {
    BIO* bio = BIO_new_mem_buf(pem, -1);
    if (!bio) return nullptr;
    EVP_PKEY* key = isPrivate ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr)
                              : PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return Pkey(key);
}

const Pkey& PrivateKey() {
    static Pkey key = ReadKey(VELQUA_STORE_PRIVATE_KEY_PEM, true);
    return key;
}
const Pkey& PublicKey() {
    static Pkey key = ReadKey(VELQUA_STORE_PUBLIC_KEY_PEM, false);
    return key;
}

}  // namespace

std::string Sign(std::string_view data) {
    const Pkey& key = PrivateKey();
    MdCtx ctx(EVP_MD_CTX_new());
    size_t length = 0;
    // With a null buffer, EVP_DigestSign only reports the largest signature size; the second call
    // writes the bytes and sets length to the real size.
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size()) != 1) {
        PlatformLog::Write(LogLevel::Error, "Receipt not signed: the store key is not usable");
        return {};
    }
    std::vector<unsigned char> sig(length);
    if (EVP_DigestSign(ctx.get(), sig.data(), &length, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size()) != 1) {
        PlatformLog::Write(LogLevel::Error, "Receipt not signed");
        return {};
    }
    return Base64Encode(std::string_view(reinterpret_cast<const char*>(sig.data()), length));
}

bool Verify(std::string_view data, std::string_view signatureBase64) {
    std::optional<std::string> sig = Base64Decode(signatureBase64);
    const Pkey& key = PublicKey();
    if (!sig || sig->empty() || !key) return false;
    MdCtx ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) return false;
    // OpenSSL returns 0 for a mismatch and can return a negative value for other errors, so only
    // exactly 1 counts as good.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig->data()), sig->size(),
                            reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

std::string Base64Encode(std::string_view bytes) {
    // Three bytes become four characters, rounded up: 5 bytes give 4 * ((5 + 2) / 3) = 8. The zero
    // that EVP_EncodeBlock adds lands on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    // EVP_DecodeBlock by itself skips white space at the ends, so the characters are checked
    // first.
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
              c == '/' || c == '='))
            return std::nullopt;
    if (text.empty()) return std::string();
    std::string out(3 * (text.size() / 4), '\0');
    int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    size_t pad = 0;
    if (text.back() == '=') ++pad;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++pad;
    // "TQ==" decodes to n = 3 with pad = 2, which leaves the single byte 'M'.
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

}  // namespace Velqua::Engine::ReceiptSignature
