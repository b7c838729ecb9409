/*
 * Converts between tick counts and calendar dates, time zones, ISO 8601 text and the packed 64-bit
 * word. Ticks are the stored form: dividing them by TicksPerDay gives a day number, which
 * DaysFromCivil and CivilFromDays translate from and to year, month and day. Zone conversions
 * shift the ticks by the offset the C library reports and change the kind with them. The calendar
 * constructor, AddTicks and FromBinaryRaw hold ticks within 0 to MaxTicks; the plain tick
 * constructor does not.
 */
#include "engine/time/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace Velqua::Engine {

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must already be 1 to 12, since it indexes the table unchecked.
int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days from 0001-01-01 to the given date (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
    int64_t yy = y - 1;
    // For 1970-01-01, yy is 1969 and the sum is 718685 + 492 - 19 + 4 = 719162 days, which times
    // TicksPerDay gives UnixEpochTicks.
    int64_t days = yy * 365 + yy / 4 - yy / 100 + yy / 400;
    for (int i = 1; i < m; ++i) days += DaysInMonth(y, i);
    return days + d - 1;
}

void CivilFromDays(int64_t days, int& y, int& m, int& d) {
    // 400-year cycles have 146097 days.
    int64_t n400 = days / 146097;
    days %= 146097;
    // The cap at 3 is for the last day of a cycle. Day 146096 divides into 4 centuries, which
    // would give year 401; capped, it ends as 31 December 400. The cap on n1 does the same for the
    // last day of a four-year group.
    int64_t n100 = std::min<int64_t>(days / 36524, 3);
    days -= n100 * 36524;
    int64_t n4 = days / 1461;
    days %= 1461;
    int64_t n1 = std::min<int64_t>(days / 365, 3);
    days -= n1 * 365;
    y = static_cast<int>(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
    m = 1;
    while (days >= DaysInMonth(y, m)) {
        days -= DaysInMonth(y, m);
        ++m;
    }
    d = static_cast<int>(days) + 1;
}

// Offset of local time from UTC, in seconds, at the given UTC unix time.
long LocalOffsetAtUtc(int64_t unixSeconds) {
    time_t t = static_cast<time_t>(unixSeconds);
    struct tm local {};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

}  // namespace

TimeSpan TimeSpan::FromSeconds(double s) {
    return TimeSpan(static_cast<int64_t>(std::llround(s * static_cast<double>(TicksPerSecond))));
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind,
                   int millisecond)
    : _kind(kind) {
    year = std::clamp(year, 1, 9999);
    month = std::clamp(month, 1, 12);
    // Clamped after year and month because the limit depends on them: 31 February 2023 becomes the
    // 28th. The time parts are not clamped one by one; hour 25 carries into 01:00 of the next day.
    day = std::clamp(day, 1, DaysInMonth(year, month));
    int64_t days = DaysFromCivil(year, month, day);
    _ticks = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
             second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
    _ticks = std::clamp<int64_t>(_ticks, 0, MaxTicks);
}

uint64_t DateTime::ToBinaryRaw() const {
    // Ticks up to MaxTicks stay below 2 to the 62nd, which leaves the top two bits free for the
    // kind.
    return static_cast<uint64_t>(_ticks) | (static_cast<uint64_t>(_kind) << 62);
}

DateTime DateTime::FromBinaryRaw(uint64_t raw) {
    int64_t ticks = static_cast<int64_t>(raw & 0x3FFFFFFFFFFFFFFFULL);
    unsigned kindBits = static_cast<unsigned>(raw >> 62);
    // 3 marks a local time in an ambiguous daylight-saving hour; it is still local.
    DateTimeKind kind = kindBits == 1 ? DateTimeKind::Utc : kindBits >= 2 ? DateTimeKind::Local
                                                                          : DateTimeKind::Unspecified;
    // 62 bits can hold more than MaxTicks, so a larger count is brought back to the edge.
    return DateTime(std::clamp<int64_t>(ticks, 0, MaxTicks), kind);
}

int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(_ticks / TimeSpan::TicksPerDay, y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(_ticks / TimeSpan::TicksPerDay, y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(_ticks / TimeSpan::TicksPerDay, y, m, d);
    return d;
}

DateTime DateTime::AddTicks(int64_t t) const {
    // Saturate instead of wrapping: a date far in the past or future stays at the edge.
    int64_t v;
    // On overflow v holds the wrapped sum, so the edge is picked from the sign of t.
    if (__builtin_add_overflow(_ticks, t, &v)) v = t > 0 ? MaxTicks : 0;
    return DateTime(std::clamp<int64_t>(v, 0, MaxTicks), _kind);
}

DateTime DateTime::FromUnixMicroseconds(int64_t us, DateTimeKind kind) {
    return DateTime(UnixEpochTicks + us * 10, kind);
}

DateTime DateTime::ToLocalTime() const {
    // An unspecified kind is taken as UTC here, while ToUniversalTime takes it as local.
    if (_kind == DateTimeKind::Local) return *this;
    int64_t unix = ToUnixSeconds();
    return DateTime(_ticks + LocalOffsetAtUtc(unix) * TimeSpan::TicksPerSecond, DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (_kind == DateTimeKind::Utc) return *this;
    // Find the offset in force at this local time: guess with the offset at the same
    // wall-clock reading taken as UTC, then correct once.
    int64_t asUnix = (_ticks - UnixEpochTicks) / TimeSpan::TicksPerSecond;
    long off = LocalOffsetAtUtc(asUnix);
    // Where the offset goes from 1 to 2 hours at 01:00 UTC, local 01:30 first finds 2 hours;
    // looking again at 23:30 UTC finds 1, giving 00:30 UTC.
    off = LocalOffsetAtUtc(asUnix - off);
    return DateTime(_ticks - off * TimeSpan::TicksPerSecond, DateTimeKind::Utc);
}

std::string DateTime::ToIso8601() const {
    char buf[64];
    int y, m, d;
    CivilFromDays(_ticks / TimeSpan::TicksPerDay, y, m, d);
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld", y, m, d, Hour(), Minute(), Second(),
                  static_cast<long long>(_ticks % TimeSpan::TicksPerSecond));
    std::string s = buf;
    if (_kind == DateTimeKind::Utc) {
        s += 'Z';
    } else if (_kind == DateTimeKind::Local) {
        long off = LocalOffsetAtUtc(ToUniversalTime().ToUnixSeconds());
        char sign = off < 0 ? '-' : '+';
        // The sign is kept apart, so the parts must be positive: -12600 gives -03:30.
        off = std::labs(off);
        std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", sign, off / 3600, (off / 60) % 60);
        s += buf;
    }
    return s;
}

bool DateTime::TryParseIso8601(const std::string& text, DateTime& out) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) != 3) return false;
    size_t pos = static_cast<size_t>(consumed);
    int64_t frac = 0;
    if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
        int c2 = 0;
        // %n does not count towards sscanf's result, so 2 means both hour and minute were read;
        // seconds stay optional.
        if (std::sscanf(text.c_str() + pos + 1, "%2d:%2d%n", &h, &mi, &c2) != 2) return false;
        pos += 1 + static_cast<size_t>(c2);
        if (pos < text.size() && text[pos] == ':') {
            int c3 = 0;
            if (std::sscanf(text.c_str() + pos + 1, "%2d%n", &s, &c3) != 1) return false;
            pos += 1 + static_cast<size_t>(c3);
            if (pos < text.size() && text[pos] == '.') {
                ++pos;
                int digits = 0;
                while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
                    // Seven digits reach single ticks; further ones are skipped without rounding.
                    // For .5, frac is 5 and six added zeros make 5,000,000 ticks, half a second.
                    if (digits < 7) {
                        frac = frac * 10 + (text[pos] - '0');
                        ++digits;
                    }
                    ++pos;
                }
                while (digits++ < 7) frac *= 10;
            }
        }
    }
    DateTimeKind kind = DateTimeKind::Local;
    if (pos < text.size() && text[pos] == 'Z') {
        kind = DateTimeKind::Utc;
        ++pos;
    }
    if (pos != text.size()) return false;
    // The month is tested before DaysInMonth uses it as an index. The caller's value is left
    // untouched when a check fails.
    if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(std::clamp(y, 1, 9999), mo) || h > 23 || mi > 59 || s > 59 ||
        y < 1 || y > 9999)
        return false;
    out = DateTime(y, mo, d, h, mi, s, kind).AddTicks(frac);
    return true;
}

std::string DateTime::Format(const std::string& pattern) const {
    std::string out;
    int y, m, d;
    CivilFromDays(_ticks / TimeSpan::TicksPerDay, y, m, d);
    char buf[16];
    for (size_t i = 0; i < pattern.size();) {
        // Tokens are case-sensitive and need their full length: MM is the month, mm the minute,
        // and a single d is copied as it stands.
        auto starts = [&](const char* tok) { return pattern.compare(i, std::strlen(tok), tok) == 0; };
        if (starts("yyyy")) {
            std::snprintf(buf, sizeof buf, "%04d", y);
            out += buf;
            i += 4;
        } else if (starts("MM")) {
            std::snprintf(buf, sizeof buf, "%02d", m);
            out += buf;
            i += 2;
        } else if (starts("dd")) {
            std::snprintf(buf, sizeof buf, "%02d", d);
            out += buf;
            i += 2;
        } else if (starts("HH")) {
            std::snprintf(buf, sizeof buf, "%02d", Hour());
            out += buf;
            i += 2;
        } else if (starts("mm")) {
            std::snprintf(buf, sizeof buf, "%02d", Minute());
            out += buf;
            i += 2;
        } else if (starts("ss")) {
            std::snprintf(buf, sizeof buf, "%02d", Second());
            out += buf;
            i += 2;
        } else if (starts("fff")) {
            std::snprintf(buf, sizeof buf, "%03d", Millisecond());
            out += buf;
            i += 3;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

}  // namespace Velqua::Engine
