// Popups opened on top of each other: only the top one shows its title ribbon, so two
// ribbons never overlap, and the one below gets its own back when the top one closes.
#include <gtest/gtest.h>

#include "game/screens/PopupHappiness.h"
#include "game/screens/PopupSetting.h"
#include "game/screens/PopupTutoTip.h"
#include "game/ui/PopupCommon.h"
#include "tests/screens/ScreenFixture.h"

namespace Velqua::Test {
namespace {

class PopupStack : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        LoadTables();
    }
    static bool RibbonShown(AbstractPopup* p) {
        Engine::GameObject* ribbon = p->gameObject()->Find("ribbon");
        return ribbon && ribbon->activeInHierarchy();
    }
};

TEST_F(PopupStack, OnlyTheTopPopupShowsItsRibbon) {
    struct Case {
        const char* name;
        std::function<AbstractPopup*()> under, over;
    } cases[] = {
        {"a book over the settings", [this] { return Open<PopupSetting>(); },
         [this] { return Open<PopupTutoTip>(); }},
        {"the common dialog over a stat popup", [this] { return Open<PopupHappiness>(); },
         [this] { return Open<PopupCommon>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AbstractPopup* under = c.under();
        EXPECT_TRUE(RibbonShown(under));
        AbstractPopup* over = c.over();
        RunFrames(1);
        EXPECT_TRUE(RibbonShown(over));
        EXPECT_FALSE(RibbonShown(under)) << "covered by the top one's";
        over->HideImmediately();
        RunFrames(1);
        EXPECT_TRUE(RibbonShown(under)) << "back once it is on top again";
        PopupManager::Instance()->HideAll();
        Settle();
    }
}

}  // namespace
}  // namespace Velqua::Test
