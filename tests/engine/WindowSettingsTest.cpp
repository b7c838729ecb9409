// The window's stored choices: full screen and low power as 0/1 preferences, the window's
// place as "X,Y,W,H" (a damaged value reads as none, so the window places itself afresh),
// and every change counted so the window notices it.
#include <gtest/gtest.h>

#include "engine/platform/WindowSettings.h"
#include "engine/prefs/Preferences.h"
#include "tests/support/TempDir.h"

namespace Velqua::Test {
namespace {

using Engine::Preferences;
using Engine::WindowSettings;

// Preferences and window settings are both static, so each test opens a file in a folder of its
// own and resets the settings afterwards, lest one test's choices show up in the next.
class WindowSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Preferences::Open((dir.path() / "prefs.json").string()); }
    void TearDown() override {
        Preferences::Close();
        WindowSettings::Reset();
    }
    TempDir dir;
};

TEST_F(WindowSettingsTest, ThePlaceIsKeptAsFourNumbersAndADamagedOneReadsAsNone) {
    // The negative X is deliberate: a place left of the origin is valid, while a negative size is
    // not.
    WindowSettings::SetPlacement({-20, 40, 540, 960});
    EXPECT_EQ(Preferences::GetString(WindowSettings::PLACEMENT), "-20,40,540,960");
    EXPECT_EQ(WindowSettings::placement(), (WindowSettings::Placement{-20, 40, 540, 960}));
    // Closing and opening again makes the value come from the file and not from memory.
    Preferences::Close();
    Preferences::Open((dir.path() / "prefs.json").string());
    EXPECT_EQ(WindowSettings::placement(), (WindowSettings::Placement{-20, 40, 540, 960})) << "read back";

    for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "a,b,c,d", "0,0,0,960", "0,0,540,-1", "0,0,99999,960",
                            "0,0,540,960x", "999999,0,540,960"}) {
        SCOPED_TRACE(bad);
        // Written past SetPlacement, as a damaged file would bring it. The cases cover too few and
        // too many numbers, letters, a zero or negative size, numbers out of range and something
        // left over after the last number.
        Preferences::SetString(WindowSettings::PLACEMENT, bad);
        EXPECT_EQ(WindowSettings::placement(), std::nullopt);
    }
    Preferences::SetInt(WindowSettings::PLACEMENT, 5);
    EXPECT_EQ(WindowSettings::placement(), std::nullopt) << "a number of the wrong type";
    Preferences::DeleteKey(WindowSettings::PLACEMENT);
    EXPECT_EQ(WindowSettings::placement(), std::nullopt);
}

TEST_F(WindowSettingsTest, FullScreenLowPowerAndTitleAreStoredAndEachChangeIsCounted) {
    EXPECT_FALSE(WindowSettings::fullScreen());
    EXPECT_FALSE(WindowSettings::lowPower());
    // Versions are compared only with an earlier reading; the number itself means nothing.
    uint64_t v = WindowSettings::version();
    WindowSettings::SetFullScreen(true);
    EXPECT_TRUE(WindowSettings::fullScreen());
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(Preferences::GetInt(WindowSettings::FULL_SCREEN, -1), 1);
    EXPECT_GT(WindowSettings::version(), v);
    v = WindowSettings::version();
    WindowSettings::SetFullScreen(true);
    EXPECT_EQ(WindowSettings::version(), v) << "no change, nothing to notice";
    WindowSettings::SetLowPower(true);
    EXPECT_EQ(Preferences::GetInt(WindowSettings::LOW_POWER, -1), 1);
    EXPECT_GT(WindowSettings::version(), v);
    v = WindowSettings::version();
    WindowSettings::SetTitle("벨콰 가든");
    EXPECT_EQ(WindowSettings::title(), "벨콰 가든");
    EXPECT_GT(WindowSettings::version(), v);
    WindowSettings::SetFullScreen(false);
    // Switching off stores a 0 and doesn't delete the key, or the fallback would show here.
    EXPECT_EQ(Preferences::GetInt(WindowSettings::FULL_SCREEN, -1), 0);
    // Only 1 means on: anything else stored reads as off.
    Preferences::SetInt(WindowSettings::LOW_POWER, 7);
    EXPECT_FALSE(WindowSettings::lowPower());
}

}  // namespace
}  // namespace Velqua::Test
