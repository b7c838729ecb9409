// The welcome-back notice: what it says after an absence, and when it says nothing.
#include <gtest/gtest.h>

#include "game/garden/WelcomeBack.h"
#include "game/ui/LocalText.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"
#include "tests/support/GardenFixture.h"

namespace Velqua::Test {
namespace {

class WelcomeBackTest : public GardenFixture {};

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(WelcomeBackTest, WhatTheNoticeSays) {
    const int now = 1'000'000;
    // The state on leaving, five hours before now; the cases below are compared against it.
    WelcomeBack::Snapshot before;
    before.leaveTime = now - 5 * 3600;
    before.fruits = 10;
    before.happiness = 80;
    before.fullness = 60;
    before.health = 50;
    before.hadFood = true;

    struct Case {
        const char* name;
        WelcomeBack::Snapshot after;
        int leaveTime;
        bool shown, fruits, stats, food;
    };
    // Each copy departs from the state on leaving in one respect, so each case can bring out one
    // part of the text, and the unchanged copy none.
    WelcomeBack::Snapshot grown = before, drained = before, starved = before, same = before;
    grown.fruits = 15;
    drained.happiness = 40;
    drained.fullness = 0;
    starved.hadFood = false;
    // Five hours away give a notice even when nothing changed, while 600 seconds give none
    // although fruits grew. A leave time of 0 means there was no absence to tell of.
    const Case cases[] = {
        {"fruits grew", grown, before.leaveTime, true, true, false, false},
        {"stats dropped", drained, before.leaveTime, true, false, true, false},
        {"food ran out", starved, before.leaveTime, true, false, false, true},
        {"nothing changed, still long away", same, before.leaveTime, true, false, false, false},
        {"a short absence", grown, now - 600, false, false, false, false},
        {"never left before", grown, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WelcomeBack::Snapshot b = before;
        b.leaveTime = c.leaveTime;
        std::optional<std::string> text = WelcomeBack::Describe(b, c.after, now);
        ASSERT_EQ(text.has_value(), c.shown);
        if (!text) continue;
        EXPECT_TRUE(Has(*text, "5h")) << *text;
        EXPECT_EQ(Has(*text, "5 new fruits"), c.fruits) << *text;
        // One drop is enough to list all three stats: 80 to 40 gives -40, 60 to 0 gives -60, and
        // the unchanged health appears as -0.
        EXPECT_EQ(Has(*text, "Happiness -40, Fullness -60, Health -0"), c.stats) << *text;
        EXPECT_EQ(Has(*text, LocalText::Get("Welcome_Back_NoFood")), c.food) << *text;
    }
}

TEST_F(WelcomeBackTest, ComingBackAfterHoursShowsOneNoticeWithTheFruitsGrown) {
    // Empty slots leave room for fruits to grow during the absence; on a full tree there would be
    // none to report.
    for (CatFlowerData& slot : record->catFlowerDataList()) slot.Reset();
    record->SetFoodIndex(1);
    record->Save();  // leaving stamps the leave time
    Advance(3 * 3600);
    WelcomeBack::ApplyTimeAwayAndGreet();
    PopupCommon* popup = PopupManager::Instance()->Get<PopupCommon>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isShow());
    EXPECT_EQ(popup->textTitle->text(), LocalText::Get("Welcome_Back_Title"));
    EXPECT_TRUE(Has(popup->descText->text(), "new fruits grew")) << popup->descText->text();

    // Back again a minute later: nothing to tell.
    popup->HideImmediately();
    // Saving stamps the leave time anew, so only the next minute counts as absence. The popup was
    // hidden first, so isShow tells whether the second greeting opened it again.
    record->Save();
    Advance(60);
    WelcomeBack::ApplyTimeAwayAndGreet();
    EXPECT_FALSE(popup->isShow());
}

}  // namespace
}  // namespace Velqua::Test
