/*
 * Splits a number of seconds into units with integer arithmetic and formats the parts as text. The
 * minutes-and-seconds text rounds to whole seconds, while the other two go through SpanOf and so
 * share its millisecond rounding. Only the short hours-and-minutes text looks up localized
 * formats.
 */
#include "game/timers/TimerManagerFormats.h"

#include <cmath>
#include <limits>

#include "game/shell/Debug.h"
#include "game/shell/Utility.h"
#include "game/tables/TableManager.h"

namespace Velqua {

namespace {

constexpr int64_t kMillisPerSecond = 1000;
constexpr int64_t kSecondsPerDay = 86400;
// Far beyond any countdown of the game, and small enough that milliseconds fit.
constexpr double kLongestSeconds = 1e12;

}  // namespace

std::string TimerManagerFormats::GetRemainMMSS(int s) {
    // A countdown that has run out shows 00:00 rather than a negative time.
    if (s < 0) s = 0;
    // 3725 gives "62:05".
    return Utility::UseStringBuilder("{0:D2}:{1:D2}", s / 60, s % 60);
}

std::string TimerManagerFormats::GetRemainMMSS(double s) {
    // NaN fails every comparison, so it needs its own test before the cast below.
    if (std::isnan(s) || s <= 0) return GetRemainMMSS(0);
    constexpr double kMaxInt = static_cast<double>(std::numeric_limits<int>::max());
    // nearbyint rounds half to even in the default rounding mode.
    const double rounded = std::nearbyint(s);
    // Capped before the cast, because converting a double outside the range of int is undefined.
    // 2.5 becomes 2 and 3.5 becomes 4.
    return GetRemainMMSS(rounded >= kMaxInt ? std::numeric_limits<int>::max() : static_cast<int>(rounded));
}

TimerManagerFormats::Span TimerManagerFormats::SpanOf(double s) {
    Span span;
    if (std::isnan(s) || s <= 0) return span;
    // Infinity is cut here too, so llround gets a finite value.
    if (s > kLongestSeconds) s = kLongestSeconds;
    const int64_t millis = std::llround(s * static_cast<double>(kMillisPerSecond));
    // The division drops what is left of the milliseconds: 59.9994 stays at 59 seconds, but
    // 59.9996 has already rounded up to a full minute. 90061 splits into 1 day, 1 hour, 1 minute
    // and 1 second.
    const int64_t whole = millis / kMillisPerSecond;
    span.days = whole / kSecondsPerDay;
    span.hours = static_cast<int>(whole / 3600 % 24);
    span.minutes = static_cast<int>(whole / 60 % 60);
    span.seconds = static_cast<int>(whole % 60);
    return span;
}

std::string TimerManagerFormats::LocalFormat(const char* id, const char* fallback) {
    // A table manager that does not exist is treated like a missing row.
    const TableManager* tables = TableManager::InstanceIfExists();
    if (const Table_stringtableRow* row = tables ? tables->GetstringtableRow(id) : nullptr)
        return row->GetLocalString();
    Debug::LogError(std::string("TimerManager: no string row \"") + id + "\" for the remaining time; using " +
                    fallback);
    return fallback;
}

std::string TimerManagerFormats::GetRemainShortHHMM(double s) {
    const Span span = SpanOf(s);
    std::string minutes = Utility::UseStringBuilder(LocalFormat("m", "{0}m"), span.minutes);
    // Under an hour the minutes are shown even when 0, so 45 seconds gives "0m" with the fallback
    // format; 5400 gives "1h30m".
    if (span.hours <= 0) return minutes;
    std::string text = Utility::UseStringBuilder(LocalFormat("h", "{0}h"), span.hours);
    if (span.minutes != 0) text += minutes;
    return text;
}

std::string TimerManagerFormats::GetRemainDHMS(double s, bool showZeroSec) {
    const Span span = SpanOf(s);
    // The second unit is kept at 0 here and for hours: 86400 gives "1d 0h" and 7200 gives "2h 0m".
    if (span.days > 0)
        return Utility::UseStringBuilder("{0}d ", span.days) + Utility::UseStringBuilder("{0}h", span.hours);
    if (span.hours > 0)
        return Utility::UseStringBuilder("{0}h ", span.hours) +
               Utility::UseStringBuilder("{0}m", span.minutes);
    if (span.minutes > 0) {
        std::string text = Utility::UseStringBuilder("{0}m ", span.minutes);
        if (showZeroSec || span.seconds > 0) text += Utility::UseStringBuilder("{0}s", span.seconds);
        return text;
    }
    return Utility::UseStringBuilder("{0}s", span.seconds);
}

}  // namespace Velqua
