// The remaining-time texts in both languages: minute rounding, the short hours-and-
// minutes text with its localized units, and the two largest units of a time span.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/timers/TimerManagerFormats.h"
#include "tests/tables/LocalizationFixture.h"

using namespace Velqua;
using Engine::SystemLanguage;
using Velqua::Engine::LogCapture;
using Velqua::Engine::LogLevel;
using Formats = TimerManagerFormats;

namespace {

// Adds a way to switch the language in the middle of a test, so one table of cases can be checked
// in both languages.
class TimerManagerFormatsTest : public Test::LocalizationFixture {
protected:
    // The order matters: the stored language choice is deleted before a new manager is
    // initialized, so the device language set first is what decides.
    void ShowIn(SystemLanguage language) {
        SetDevice(language);
        Engine::Preferences::DeleteAll();
        LocalizationManager::NewInstance();
        LocalizationManager::Instance().Initialize();
    }
};

// There is no hour field, so minutes grow past 59 and past two digits: 6000 seconds is "100:00".
// The largest int is 35791394 * 60 + 7, which gives the last case.
TEST_F(TimerManagerFormatsTest, MinutesAndSecondsKeepCountingMinutesPastAnHour) {
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},
        {59, "00:59"},
        {60, "01:00"},
        {61, "01:01"},
        {3599, "59:59"},
        {3600, "60:00"},
        {6000, "100:00"},
        {-5, "00:00"},  // run out: never a negative time
        {std::numeric_limits<int>::max(), "35791394:07"},
    };
    for (const Case& c : cases) EXPECT_EQ(Formats::GetRemainMMSS(c.seconds), c.text) << c.seconds;
}

// Rounding to whole seconds comes before the split into minutes, so 59.5 becomes 60 and shows
// "01:00", never "00:60". Exact halves go to the even neighbour: 1.5 and 2.5 both give 2.
// Not-a-number and negative input show zero.
TEST_F(TimerManagerFormatsTest, FractionalSecondsRoundHalfToEvenBeforeTheMinutesAreTaken) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {59.5, "01:00"},  // 60 is even
        {58.5, "00:58"},  // 58 is even
        {0.5, "00:00"},          {1.5, "00:02"},         {2.5, "00:02"},  {59.49, "00:59"},
        {58.51, "00:59"},        {3600.0, "60:00"},      {-0.4, "00:00"}, {-90.0, "00:00"},
        {std::nan(""), "00:00"}, {1e300, "35791394:07"},  // clamped to the largest whole number of seconds
    };
    for (const Case& c : cases) EXPECT_EQ(Formats::GetRemainMMSS(c.seconds), c.text) << c.seconds;
}

// Hours are what remains after whole days are taken off: 90061 is one day, one hour, one minute
// and one second and shows "1h1m", while exactly one day shows "0m". Seconds are cut off, so 59 is
// "0m". 3599.9996 rounds to 3600.000 at millisecond precision and therefore counts as a full hour.
TEST_F(TimerManagerFormatsTest, TheShortTextShowsLocalizedHoursAndMinutesOnly) {
    LoadTables();
    struct Case {
        double seconds;
        const char* english;
        const char* korean;
    } cases[] = {
        {0, "0m", "0분"},
        {59, "0m", "0분"},
        {60, "1m", "1분"},
        {3599, "59m", "59분"},
        {3600, "1h", "1시간"},  // whole hours: the hours alone
        {5400, "1h30m", "1시간30분"},
        {10800, "3h", "3시간"},
        {3599.9996, "1h", "1시간"},   // a time span holds whole milliseconds
        {90061, "1h1m", "1시간1분"},  // the day is not shown
        {86400, "0m", "0분"},
        {-120, "0m", "0분"},
    };
    // The tables are loaded once, before the loop; only the language changes between rounds.
    for (SystemLanguage language : {SystemLanguage::English, SystemLanguage::Korean}) {
        ShowIn(language);
        for (const Case& c : cases)
            EXPECT_EQ(Formats::GetRemainShortHHMM(c.seconds),
                      language == SystemLanguage::Korean ? c.korean : c.english)
                << c.seconds;
    }
}

// 5400 seconds needs both units, so both missing rows are reported. The text is still usable
// because the plain letters take their place.
TEST_F(TimerManagerFormatsTest, TheShortTextWithoutItsRowsFallsBackToPlainUnitsAndSaysSo) {
    LogCapture log(LogLevel::Error);  // no tables loaded
    EXPECT_EQ(Formats::GetRemainShortHHMM(5400), "1h30m");
    EXPECT_TRUE(log.Contains("no string row \"m\""));
    EXPECT_TRUE(log.Contains("no string row \"h\""));
}

// The units are the same letters in both languages. The flag only matters for whole minutes: 180
// gives "3m 0s" with it and "3m " without, where the trailing blank is part of the result. Zero
// hours or minutes in second place are shown regardless, as in "1d 0h". 7325 is 2 h, 2 min and 5
// s, and the seconds are dropped as the third unit.
TEST_F(TimerManagerFormatsTest, TheLongTextShowsTheTwoLargestUnitsInEitherLanguage) {
    LoadTables();
    struct Case {
        double seconds;
        bool showZeroSec;
        const char* text;
    } cases[] = {
        {90061, false, "1d 1h"}, {86400, false, "1d 0h"}, {172800 + 7200, true, "2d 2h"},
        {3600, false, "1h 0m"},  {7325, true, "2h 2m"},   {180, false, "3m "},
        {180, true, "3m 0s"},    {125, false, "2m 5s"},   {125, true, "2m 5s"},
        {59, false, "59s"},      {0, false, "0s"},        {0, true, "0s"},
        {59.9996, false, "1m "}, {-30, true, "0s"},
    };
    for (SystemLanguage language : {SystemLanguage::English, SystemLanguage::Korean}) {
        ShowIn(language);
        for (const Case& c : cases)
            EXPECT_EQ(Formats::GetRemainDHMS(c.seconds, c.showZeroSec), c.text)
                << c.seconds << (c.showZeroSec ? " with zero seconds" : "");
    }
}

}  // namespace
