/*
 * Decodes, checks, repairs and builds UTF-8. Decode holds the validity rules; IsValid and Sanitize
 * step through a text with it, moving on by the length it returns or, in Sanitize, by the invalid
 * length.
 */
#include "engine/nrbf/Utf8.h"

namespace Velqua::Engine::Nrbf::Utf8 {

size_t Decode(const uint8_t* p, size_t available, uint32_t& codePoint, size_t& invalidLength) {
    invalidLength = 1;
    if (available == 0) return 0;
    uint8_t b0 = p[0];
    if (b0 < 0x80) {
        codePoint = b0;
        return 1;
    }
    size_t need;
    // Bounds for the second byte only; some lead bytes narrow them, and later bytes use the full
    // range.
    uint8_t lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
        codePoint = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        codePoint = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        codePoint = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (size_t i = 1; i < need; ++i) {
        if (i >= available) {
            invalidLength = i;
            return 0;
        }
        uint8_t b = p[i];
        uint8_t l = i == 1 ? lo : 0x80, h = i == 1 ? hi : 0xBF;
        if (b < l || b > h) {
            // The offending byte is not counted, so decoding resumes on it: E2 82 41 reports 2,
            // giving one replacement character followed by "A".
            invalidLength = i;
            return 0;
        }
        codePoint = (codePoint << 6) | (b & 0x3F);
    }
    return need;
}

bool IsValid(std::string_view text) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    size_t i = 0;
    while (i < text.size()) {
        if (p[i] < 0x80) {  // ASCII, the common case
            ++i;
            continue;
        }
        uint32_t cp;
        size_t bad;
        size_t n = Decode(p + i, text.size() - i, cp, bad);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string Sanitize(std::string_view text) {
    if (IsValid(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    size_t i = 0;
    while (i < text.size()) {
        uint32_t cp;
        size_t bad;
        size_t n = Decode(p + i, text.size() - i, cp, bad);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // At least 1 even for a bad lead byte, so the loop always advances.
            i += bad;
        } else {
            out.append(text.data() + i, n);
            i += n;
        }
    }
    return out;
}

// Does not check its input: surrogates would be encoded as three bytes, so callers must filter
// them out. U+20AC takes the three-byte branch and gives E2 82 AC.
void Append(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace Velqua::Engine::Nrbf::Utf8
