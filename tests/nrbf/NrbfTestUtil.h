// Small helpers of the NRBF tests: a byte builder for hand-made streams (each call
// emits one field exactly as the record layouts give it), file I/O, and a short
// report of where two byte strings first differ.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace Velqua::Test::Nrbf {

using Bytes = std::vector<uint8_t>;

// Builds the expected bytes of a stream in memory and compares or stores them as plain byte
// vectors. The emitters append to one buffer and return the builder, so a chain of calls reads in
// stream order and nothing is checked or reordered. Record helpers put a record type byte before
// fields made by the basic emitters, and a finished builder converts to its bytes for
// FirstDifference.
class StreamBuilder {
public:
    StreamBuilder& U8(uint8_t v) {
        _b.push_back(v);
        return *this;
    }
    StreamBuilder& I32(int32_t v) {
        // Low byte first, whatever the host's byte order: 256 gives 00 01 00 00. The cast to
        // unsigned makes negative ids shift as plain bits, so -3 gives FD FF FF FF.
        for (int i = 0; i < 4; ++i) _b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    StreamBuilder& Raw(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) _b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    // LengthPrefixedString: 7-bit length, UTF-8 bytes.
    StreamBuilder& Str(std::string_view s) {
        // Seven bits a byte, lowest first, with the top bit set while more follow: a length of 300
        // gives AC 02, and a length below 128 takes one byte.
        auto n = static_cast<uint32_t>(s.size());
        while (n >= 0x80) {
            _b.push_back(static_cast<uint8_t>(n | 0x80));
            n >>= 7;
        }
        _b.push_back(static_cast<uint8_t>(n));
        _b.insert(_b.end(), s.begin(), s.end());
        return *this;
    }
    StreamBuilder& Header(int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    StreamBuilder& Library(int32_t id, std::string_view name) { return U8(12).I32(id).Str(name); }
    StreamBuilder& String(int32_t id, std::string_view text) { return U8(6).I32(id).Str(text); }
    StreamBuilder& Ref(int32_t id) { return U8(9).I32(id); }
    StreamBuilder& Null() { return U8(10); }
    StreamBuilder& End() { return U8(11); }
    StreamBuilder& Append(const Bytes& more) {
        _b.insert(_b.end(), more.begin(), more.end());
        return *this;
    }
    const Bytes& Get() const { return _b; }
    operator const Bytes&() const { return _b; }

private:
    Bytes _b;
};

inline Bytes ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::filesystem::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// "" when equal, else the first differing offset with a little context.
inline std::string FirstDifference(const Bytes& a, const Bytes& b) {
    size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    // When one input is a prefix of the other, i stops at the shorter size, and that side's
    // context prints as empty brackets.
    if (i == n && a.size() == b.size()) return "";
    auto hex = [](const Bytes& v, size_t at) {
        std::string s;
        static const char* d = "0123456789abcdef";
        for (size_t k = at; k < std::min(v.size(), at + 12); ++k) {
            s += d[v[k] >> 4];
            s += d[v[k] & 15];
            s += ' ';
        }
        return s;
    };
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           ", first difference at " + std::to_string(i) + ": [" + hex(a, i) + "] vs [" + hex(b, i) + "]";
}

}  // namespace Velqua::Test::Nrbf
