/*
 * Makes MD5 digests of bytes and converts them to and from hex text. The static Of functions each
 * run a short-lived Hash128Builder, and the text overloads view their characters as bytes, so all
 * input reaches the OpenSSL context through the byte form of Add. Finish takes the digest and
 * restarts the context, which lets one builder hash several contents in turn.
 */
#include "engine/bundle/Hash128.h"

#include <openssl/evp.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace Velqua::Engine {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

EVP_MD_CTX* Ctx(void* p) {
    return static_cast<EVP_MD_CTX*>(p);
}

}  // namespace

std::optional<Hash128> Hash128::TryParse(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    if (text.empty()) return Hash128();
    if (text.size() != BYTES * 2) return std::nullopt;
    std::array<uint8_t, BYTES> bytes{};
    for (size_t i = 0; i < BYTES; ++i) {
        // Two digits make one byte, high half first: "a7" gives 10 and 7, so 10 << 4 | 7 = 167.
        int hi = HexValue(text[2 * i]), lo = HexValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return Hash128(bytes);
}

Hash128 Hash128::Parse(std::string_view text) {
    return TryParse(text).value_or(Hash128());
}

Hash128 Hash128::Of(std::span<const uint8_t> bytes) {
    Hash128Builder builder;
    builder.Add(bytes);
    return builder.Finish();
}

Hash128 Hash128::Of(std::string_view text) {
    return Of(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string Hash128::ToString() const {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(BYTES * 2);
    for (uint8_t b : _bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

bool Hash128::IsZero() const {
    for (uint8_t b : _bytes)
        if (b != 0) return false;
    return true;
}

Hash128Builder::Hash128Builder() : _ctx(EVP_MD_CTX_new()) {
    // MD5 is in OpenSSL's default provider; a library set up without it cannot tell one
    // content set from another, so going on would hand out wrong answers.
    if (!_ctx || EVP_DigestInit_ex(Ctx(_ctx), EVP_md5(), nullptr) != 1) {
        PlatformLog::Write(LogLevel::Exception, "Hash128: OpenSSL offers no MD5 digest");
        std::abort();
    }
}

Hash128Builder::~Hash128Builder() {
    EVP_MD_CTX_free(Ctx(_ctx));
}

void Hash128Builder::Add(std::span<const uint8_t> bytes) {
    // Pieces are joined without a separator: "ab" then "c" hashes like "a" then "bc". Where the
    // boundaries matter, the caller has to add the lengths too.
    if (!bytes.empty()) EVP_DigestUpdate(Ctx(_ctx), bytes.data(), bytes.size());
}

void Hash128Builder::Add(std::string_view text) {
    Add(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void Hash128Builder::AddNumber(uint64_t value) {
    uint8_t le[8];
    // Shifting, not copying memory, gives the same bytes on any processor: 258 becomes 2, 1 and
    // six zeros.
    for (int i = 0; i < 8; ++i) le[i] = static_cast<uint8_t>(value >> (8 * i));
    Add(std::span<const uint8_t>(le, 8));
}

Hash128 Hash128Builder::Finish() {
    std::array<uint8_t, Hash128::BYTES> out{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(Ctx(_ctx), out.data(), &length);
    // A finished context takes no more data until it is initialised again; without this a second
    // use of the builder would fail.
    EVP_DigestInit_ex(Ctx(_ctx), EVP_md5(), nullptr);
    return Hash128(out);
}

}  // namespace Velqua::Engine
