// A 128-bit content hash, as the catalogue and the manifests carry it: written as 32 hex
// digits, compared to tell whether a stored bundle is the one a catalogue names. Parsing
// the empty text gives the zero hash, which is what a manifest without a hash line yields.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Velqua::Engine {

class Hash128 {
public:
    static constexpr size_t BYTES = 16;

    Hash128() = default;
    explicit Hash128(const std::array<uint8_t, BYTES>& bytes) : _bytes(bytes) {}

    // 32 hex digits (either case, surrounding white space ignored) or the empty text (the
    // zero hash). Anything else is none.
    static std::optional<Hash128> TryParse(std::string_view text);
    // As TryParse, but malformed text also gives the zero hash.
    static Hash128 Parse(std::string_view text);

    // The MD5 digest of the bytes.
    static Hash128 Of(std::span<const uint8_t> bytes);
    static Hash128 Of(std::string_view text);

    // 32 lower-case hex digits.
    std::string ToString() const;
    bool IsZero() const;
    const std::array<uint8_t, BYTES>& Bytes() const { return _bytes; }

    friend auto operator<=>(const Hash128&, const Hash128&) = default;

private:
    std::array<uint8_t, BYTES> _bytes{};
};

// Builds a hash from several pieces without gathering them in one buffer.
class Hash128Builder {
public:
    Hash128Builder();
    ~Hash128Builder();
    Hash128Builder(const Hash128Builder&) = delete;
    Hash128Builder& operator=(const Hash128Builder&) = delete;

    void Add(std::span<const uint8_t> bytes);
    void Add(std::string_view text);
    void AddNumber(uint64_t value);  // 8 bytes, little-endian
    Hash128 Finish();

private:
    void* _ctx;
};

}  // namespace Velqua::Engine
