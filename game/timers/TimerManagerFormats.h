// The texts of remaining times that every countdown shows: minutes and seconds, a short
// hours-and-minutes text in the player's language, and the largest two units of days,
// hours, minutes and seconds. The timer manager exposes them as its own static functions.
#pragma once

#include <cstdint>
#include <string>

namespace Velqua {

class TimerManagerFormats {
public:
    // "{0:D2}:{1:D2}" of the whole minutes and the seconds left over; minutes go past 59.
    static std::string GetRemainMMSS(int s);
    // The seconds rounded half to even to a whole number first.
    static std::string GetRemainMMSS(double s);
    // The localized "m" text of the minutes, after the localized "h" text of the hours
    // when there are hours; whole hours show the hours alone. Days and seconds are not shown.
    static std::string GetRemainShortHHMM(double s);
    // The largest unit above 0 and the one after it: "1d 1h", "2h 5m", "3m 4s" ("3m " for
    // whole minutes unless showZeroSec), "42s".
    static std::string GetRemainDHMS(double s, bool showZeroSec);

    // The parts of a remaining time: days, hours 0 to 23, minutes 0 to 59, seconds 0 to 59.
    struct Span {
        int64_t days = 0;
        int hours = 0;
        int minutes = 0;
        int seconds = 0;
    };
    // Rounded to the millisecond like a time span, then split. A time that has run out
    // (or is not a number) is zero.
    static Span SpanOf(double s);

private:
    // The string table's format for id, or the given one (logged) when the table lacks it.
    static std::string LocalFormat(const char* id, const char* fallback);
};

}  // namespace Velqua
