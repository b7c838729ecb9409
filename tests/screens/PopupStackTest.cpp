// Popups opened on top of each other: only the top one shows its title ribbon, so two
// ribbons never overlap, and the one below gets its own back when the top one closes; the
// top one's dim layer is drawn over everything of the one below, so that one reads as dimmed.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/RenderSystem.h"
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
    // Where the popup's own dim layer and its last other graphic come in the draw order.
    struct DrawSpan {
        int dim = -1, last = -1;
    };
    static DrawSpan Span(AbstractPopup* p) {
        DrawSpan span;
        Engine::GameObject* dim = p->gameObject()->Find("dim");
        std::vector<Engine::DrawItem> list = Engine::RenderSystem::CollectDrawList();
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            Engine::GameObject* go = list[i].graphic->gameObject();
            if (!go->activeInHierarchy()) continue;
            if (go == dim)
                span.dim = i;
            else if (go->IsChildOf(p->gameObject()))
                span.last = std::max(span.last, i);
        }
        return span;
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
        DrawSpan below = Span(under), top = Span(over);
        ASSERT_GE(top.dim, 0) << "the top popup dims what is under it";
        EXPECT_GT(top.dim, below.last) << "the popup below is drawn under the top one's dim";
        over->HideImmediately();
        RunFrames(1);
        EXPECT_TRUE(RibbonShown(under)) << "back once it is on top again";
        PopupManager::Instance()->HideAll();
        Settle();
    }
}

}  // namespace
}  // namespace Velqua::Test
