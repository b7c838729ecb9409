/*
 * Builds text from a format string with numbered items such as {0}, {1,8} or {2:N2}.
 * CompositeFormat splits each item into index, alignment and spec, and FormatArg::Format picks the
 * integer or floating formatter by the type the argument holds. Those formatters handle the
 * one-letter standard formats themselves and pass other specs to CustomPattern as digit patterns.
 * Fixed-point digits come from FixedAbs without a sign, so each caller adds the minus itself. The
 * output does not depend on a locale for its separators, which are written here as literal
 * characters, except where printf supplies a decimal point.
 */
#include "engine/util/CompositeFormat.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Velqua::Engine {

namespace {

// A comma follows a digit when the number of digits still to come is a positive multiple of three:
// in 1234567 that is after the 1 (6 left) and the 4 (3 left), giving 1,234,567.
std::string Group(const std::string& digits) {
    // digits: only 0-9
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[static_cast<size_t>(i)];
        int rest = n - 1 - i;
        if (rest > 0 && rest % 3 == 0) out += ',';
    }
    return out;
}

// Fixed-point text of |v| with the given decimals, rounded half away from zero as the
// platform's number formatting does.
std::string FixedAbs(double v, int decimals) {
    // The sign is dropped here so that callers can leave out the minus when the value rounds to
    // zero.
    v = std::fabs(v);
    char buf[512];
    // Round half away from zero on the decimal representation.
    double scale = std::pow(10.0, decimals);
    double scaled = v * scale;
    // The value is rounded as a whole number of its last decimal place and the point is put in
    // afterwards. For 0.05 with 2 decimals, scaled is 5, the digits "5" are padded to "005", and
    // the cut before the last two gives "0.05".
    double rounded = std::floor(scaled + 0.5);
    // Guard against representation error (2.675 stored as 2.67499999): use printf for the
    // digits of the rounded integer value.
    if (std::fabs(scaled) < 9e15) {
        std::snprintf(buf, sizeof buf, "%.0f", rounded);
        std::string digits = buf;
        if (decimals == 0) return digits;
        while (static_cast<int>(digits.size()) <= decimals) digits = "0" + digits;
        return digits.substr(0, digits.size() - static_cast<size_t>(decimals)) + "." +
               digits.substr(digits.size() - static_cast<size_t>(decimals));
    }
    // The largest double has 309 digits before the point, so with the point and the 99 decimals
    // ParsePrecision allows, 409 characters fit in the buffer.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Reads the number after the format letter: "F2" gives 2 and a lone letter gives the fallback. A
// character that is not a digit gives -1, which tells the callers that the spec is a pattern and
// not a standard format.
int ParsePrecision(std::string_view spec, int fallback) {
    if (spec.size() <= 1) return fallback;
    int p = 0;
    for (size_t i = 1; i < spec.size(); ++i) {
        if (spec[i] < '0' || spec[i] > '9') return -1;
        p = p * 10 + (spec[i] - '0');
        // Capping inside the loop also keeps a long run of digits from overflowing p.
        if (p > 99) return 99;
    }
    return p;
}

// Takes the shortest digits that read back as the same value and lays them out again by their
// exponent. A float must be converted as a float: 0.1f would otherwise show the digits of its
// double value, 0.10000000149011612.
std::string ShortestFloating(double v, bool single) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    std::to_chars_result r;
    if (single)
        r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v), std::chars_format::scientific);
    else
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string sci(buf, r.ptr);
    // sci: [-]d[.ddd]e[+-]XX
    size_t e = sci.find('e');
    int exp = std::atoi(sci.c_str() + e + 1);
    bool neg = sci[0] == '-';
    std::string mant = sci.substr(neg ? 1 : 0, e - (neg ? 1 : 0));
    std::string digits;
    for (char ch : mant)
        if (ch != '.') digits += ch;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out;
    // Exponents from -5 to 14 are written plainly, so 0.00001 stays as it is while 0.000001
    // becomes 1E-06 and 1e15 becomes 1E+15.
    if (exp >= 15 || exp < -5) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
        out += eb;
    } else if (exp >= 0) {
        // Too few digits to reach the units place are filled with zeros: 1500 has digits "15" and
        // exponent 3, so two zeros follow. Otherwise the point falls inside the digits, as in 12.5
        // with "125" and exponent 1.
        if (static_cast<int>(digits.size()) <= exp + 1) {
            out = digits + std::string(static_cast<size_t>(exp + 1) - digits.size(), '0');
        } else {
            out = digits.substr(0, static_cast<size_t>(exp + 1)) + "." + digits.substr(static_cast<size_t>(exp + 1));
        }
    } else {
        out = "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
    }
    if (out == "0") neg = false;  // -0 prints as 0
    return neg ? "-" + out : out;
}

// Custom numeric patterns: '0' digit placeholders, '#' optional digits, ',' grouping,
// '.' decimal point, anything else copied.
std::string CustomPattern(double v, std::string_view pat) {
    // The first point splits the pattern; a later one is copied as a literal. For 1234.5 and
    // "#,##0.00" the scan finds minInt 1, two required decimals and grouping, and the result is
    // 1,234.50.
    size_t dot = pat.find('.');
    std::string_view ip = pat.substr(0, dot);
    std::string_view fp = dot == std::string_view::npos ? std::string_view{} : pat.substr(dot + 1);
    int minInt = 0, maxFrac = 0, minFrac = 0;
    bool grouping = false;
    std::string prefix, suffix;
    bool seenDigit = false;
    for (char ch : ip) {
        if (ch == '0') {
            ++minInt;
            seenDigit = true;
        } else if (ch == '#') {
            seenDigit = true;
        } else if (ch == ',') {
            // A comma before the point only switches grouping on; its position does not matter.
            grouping = true;
        } else if (!seenDigit) {
            prefix += ch;
        } else {
            suffix += ch;
        }
    }
    for (char ch : fp) {
        if (ch == '0') {
            ++maxFrac;
            // A '0' makes the '#' places before it required too, so "0.#0" always shows two
            // decimals.
            minFrac = maxFrac;
        } else if (ch == '#') {
            ++maxFrac;
        } else {
            suffix += ch;
        }
    }
    std::string fixed = FixedAbs(v, maxFrac);
    std::string intPart = fixed.substr(0, fixed.find('.'));
    std::string fracPart = fixed.find('.') == std::string::npos ? "" : fixed.substr(fixed.find('.') + 1);
    // Drops trailing zeros that only '#' asked for: 1234.5 under "0.##" is first fixed as 1234.50
    // and ends as 1234.5.
    while (static_cast<int>(fracPart.size()) > minFrac && !fracPart.empty() && fracPart.back() == '0')
        fracPart.pop_back();
    // Without a '0' before the point a zero integer part vanishes, so 0.5 under "#.0" is ".5".
    if (intPart == "0" && minInt == 0) intPart = "";
    while (static_cast<int>(intPart.size()) < minInt) intPart = "0" + intPart;
    // Grouping follows the padding so that the added zeros are grouped as well: 12 under "0,000"
    // becomes 0,012.
    if (grouping) intPart = Group(intPart);
    std::string out = prefix + intPart;
    if (!fracPart.empty()) out += "." + fracPart;
    out += suffix;
    // A negative value that rounds to zero gets no minus: -0.004 under "0.00" scales to 0.4, below
    // 0.5, and prints 0.00. Otherwise the minus goes before the prefix, so -5 under "$0" is -$5.
    bool zero = std::fabs(v) * std::pow(10.0, maxFrac) < 0.5;
    if (v < 0 && !zero) out = "-" + out;
    return out;
}

}  // namespace

std::string FormatInteger(int64_t v, std::string_view spec) {
    if (spec.empty() || spec == "G" || spec == "g") return std::to_string(v);
    char kind = spec[0];
    int prec = ParsePrecision(spec, -1);
    // A spec is standard when it is one letter, alone or followed by digits only.
    bool standard = std::isalpha(static_cast<unsigned char>(kind)) && (spec.size() == 1 || prec >= 0);
    if (!standard) return CustomPattern(static_cast<double>(v), spec);
    // Adding 1 before negating keeps the smallest int64_t from overflowing, as its magnitude does
    // not fit the signed type. For -5 this is 4 + 1.
    uint64_t mag = v < 0 ? static_cast<uint64_t>(-(v + 1)) + 1 : static_cast<uint64_t>(v);
    std::string digits = std::to_string(mag);
    switch (kind) {
        case 'D':
        case 'd': {
            // The precision counts digits without the sign: -42 under "D5" is -00042.
            if (prec > 0)
                while (static_cast<int>(digits.size()) < prec) digits = "0" + digits;
            return (v < 0 ? "-" : "") + digits;
        }
        case 'N':
        case 'n': {
            std::string out = Group(digits);
            // Two decimals unless the spec names a number. An integer's decimals are plain zeros,
            // so 1234 under "N" is 1,234.00.
            int p = prec < 0 ? 2 : prec;
            if (p > 0) out += "." + std::string(static_cast<size_t>(p), '0');
            return (v < 0 ? "-" : "") + out;
        }
        case 'F':
        case 'f': {
            int p = prec < 0 ? 2 : prec;
            std::string out = digits;
            if (p > 0) out += "." + std::string(static_cast<size_t>(p), '0');
            return (v < 0 ? "-" : "") + out;
        }
        case 'X':
        case 'x': {
            char buf[32];
            // A negative value shows its 64-bit two's complement, so -1 is sixteen F digits; no
            // minus is added.
            std::snprintf(buf, sizeof buf, kind == 'X' ? "%llX" : "%llx", static_cast<unsigned long long>(v));
            std::string out = buf;
            if (prec > 0)
                while (static_cast<int>(out.size()) < prec) out = "0" + out;
            return out;
        }
        default: return CustomPattern(static_cast<double>(v), spec);
    }
}

std::string FormatFloating(double v, std::string_view spec, bool single) {
    if (spec.empty() || spec == "G" || spec == "g" || spec == "R" || spec == "r") return ShortestFloating(v, single);
    // Handled before any formatting, because the digit code below works on finite values only.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char kind = spec[0];
    int prec = ParsePrecision(spec, -1);
    bool standard = std::isalpha(static_cast<unsigned char>(kind)) && (spec.size() == 1 || prec >= 0);
    if (standard) {
        switch (kind) {
            case 'F':
            case 'f': {
                int p = prec < 0 ? 2 : prec;
                std::string s = FixedAbs(v, p);
                // The same test as in CustomPattern, so that no "-0.00" appears.
                bool zero = std::fabs(v) * std::pow(10.0, p) < 0.5;
                return (v < 0 && !zero ? "-" : "") + s;
            }
            case 'N':
            case 'n': {
                int p = prec < 0 ? 2 : prec;
                std::string s = FixedAbs(v, p);
                size_t dot = s.find('.');
                // Only the integer part may be grouped, so the text is cut at the point, which
                // stays with the fraction: -1234.5 under "N1" gives "1234" and ".5", then
                // -1,234.5.
                std::string ip = s.substr(0, dot), fp = dot == std::string::npos ? "" : s.substr(dot);
                bool zero = std::fabs(v) * std::pow(10.0, p) < 0.5;
                return (v < 0 && !zero ? "-" : "") + Group(ip) + fp;
            }
            case 'D':
            // The cast drops the fraction, so 7.9 is formatted as 7.
            case 'd': return FormatInteger(static_cast<int64_t>(v), spec);
            case 'P':
            case 'p': {
                int p = prec < 0 ? 2 : prec;
                // Scaled by 100 and formatted as a grouped number: 0.256 under "P1" is 25.6 %.
                return FormatFloating(v * 100.0, "N" + std::to_string(p), single) + " %";
            }
            default: break;
        }
    }
    return CustomPattern(v, spec);
}

std::string FormatArg::Format(std::string_view spec) const {
    if (auto* i = std::get_if<int64_t>(&_v)) return FormatInteger(*i, spec);
    // The flag tells ShortestFloating that the value was a float before it was widened.
    if (auto* f = std::get_if<float>(&_v)) return FormatFloating(*f, spec, true);
    if (auto* d = std::get_if<double>(&_v)) return FormatFloating(*d, spec, false);
    // A string argument ignores the spec.
    return std::get<std::string>(_v);
}

// Walks the format once, copying literals and replacing items. Bad input ends the walk: the text
// built so far is returned and ok, if given, is set to false.
std::string CompositeFormat(std::string_view format, const std::vector<FormatArg>& args, bool* ok) {
    std::string out;
    out.reserve(format.size() + 16);
    if (ok) *ok = true;
    auto fail = [&]() {
        if (ok) *ok = false;
        return out;
    };
    for (size_t i = 0; i < format.size(); ++i) {
        char ch = format[i];
        if (ch == '}') {
            // A doubled brace stands for one literal brace; a closing brace on its own is an
            // error.
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            return fail();
        }
        if (ch != '{') {
            out += ch;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        size_t close = format.find('}', i);
        if (close == std::string_view::npos) return fail();
        std::string_view item = format.substr(i + 1, close - i - 1);
        i = close;
        // The first colon ends the head, so "0,-6:N1" gives head "0,-6" and spec "N1", and later
        // colons belong to the spec.
        size_t colon = item.find(':');
        std::string_view head = item.substr(0, colon);
        std::string_view spec = colon == std::string_view::npos ? std::string_view{} : item.substr(colon + 1);
        size_t comma = head.find(',');
        std::string_view idxText = head.substr(0, comma);
        int align = 0;
        if (comma != std::string_view::npos) {
            // Leading spaces are removed by hand because from_chars does not skip them.
            std::string_view a = head.substr(comma + 1);
            while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
            auto r = std::from_chars(a.data(), a.data() + a.size(), align);
            if (r.ec != std::errc()) return fail();
        }
        while (!idxText.empty() && idxText.back() == ' ') idxText.remove_suffix(1);
        size_t index = 0;
        auto r = std::from_chars(idxText.data(), idxText.data() + idxText.size(), index);
        // The index must be all digits and name an argument, so "{}", "{0x}" and "{-1}" fail, as
        // does "{2}" with two arguments.
        if (r.ec != std::errc() || r.ptr != idxText.data() + idxText.size() || index >= args.size()) return fail();
        std::string text = args[index].Format(spec);
        // Alignment counts characters, not bytes.
        size_t chars = 0;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte
        // letter takes one place.
        for (unsigned char c : text)
            if ((c & 0xC0) != 0x80) ++chars;
        size_t width = static_cast<size_t>(std::abs(align));
        if (chars < width) {
            std::string pad(width - chars, ' ');
            // A positive width pads on the left, a negative one on the right: "1.5" with width 6
            // gets three spaces. Longer text is not cut.
            text = align > 0 ? pad + text : text + pad;
        }
        out += text;
    }
    return out;
}

}  // namespace Velqua::Engine
