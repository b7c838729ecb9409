// Changes nobody can see ask for no redraw: an inactive graphic's, and those under an
// opaque picture that fills the screen; everything else still does. What such a picture
// hides is drawn hidden, so a renderer need not read its pictures.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScreenCover.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

using namespace Velqua::Engine;

namespace {

class ScreenCoverTest : public Velqua::Test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        canvas = Canvas::Create("Canvas")->gameObject();
        below = Label("below", canvas);
        GameObject* title = GameObject::CreateRect("title", canvas, {0, 0});
        title->transform().SetAnchors({0, 0}, {1, 1});
        coverImage = title->AddComponent<Image>();
        title->AddComponent<ScreenCover>();
        onTop = Label("onTop", title);
        cover = title;
        RunFrames(1);
    }
    static Text* Label(const char* name, GameObject* parent) {
        return GameObject::CreateRect(name, parent, {200, 50})->AddComponent<Text>();
    }
    // Whether changing the text asked for a redraw.
    static bool Redraws(Text* t, const char* text) {
        uint64_t v = World::visualVersion();
        t->SetText(text);
        return World::visualVersion() != v;
    }

    GameObject* canvas = nullptr;
    GameObject* cover = nullptr;
    Image* coverImage = nullptr;
    Text* below = nullptr;
    Text* onTop = nullptr;
};

TEST_F(ScreenCoverTest, WhatTheCoverHidesChangesWithoutARedrawAndWhatIsOverItRedraws) {
    EXPECT_FALSE(Redraws(below, "00:59"));
    EXPECT_TRUE(Redraws(onTop, "Tap to Start"));
    // A later picture on the same canvas is drawn over the cover.
    Text* later = Label("later", canvas);
    RunFrames(1);
    EXPECT_TRUE(Redraws(later, "a question"));
}

TEST_F(ScreenCoverTest, AFadingShrunkOrHiddenCoverHidesNothing) {
    coverImage->SetColor({1, 1, 1, 0.5f});
    EXPECT_TRUE(Redraws(below, "1"));
    coverImage->SetColor({1, 1, 1, 1});
    EXPECT_FALSE(Redraws(below, "2"));
    // Grown (as the title grows while it fades) it still covers; shrunk it does not.
    cover->transform().SetLocalScale(1.08f);
    EXPECT_FALSE(Redraws(below, "3"));
    cover->transform().SetLocalScale(0.9f);
    EXPECT_TRUE(Redraws(below, "4"));
    cover->transform().SetLocalScale(1.0f);
    cover->SetActive(false);
    EXPECT_TRUE(Redraws(below, "5"));
    cover->SetActive(true);
    GameObject::DestroyImmediate(cover);
    EXPECT_TRUE(Redraws(below, "6"));
}

TEST_F(ScreenCoverTest, ACanvasDrawnLaterIsNotHiddenByACoverOnAnEarlierOne) {
    Canvas* popups = Canvas::Create("Popups");
    popups->SetSortingOrder(-1);
    Text* under = Label("under", popups->gameObject());
    Canvas* high = Canvas::Create("High");
    high->SetSortingOrder(10);
    Text* over = Label("over", high->gameObject());
    RunFrames(1);
    EXPECT_FALSE(Redraws(under, "hidden"));
    EXPECT_TRUE(Redraws(over, "seen"));
}

TEST_F(ScreenCoverTest, AnInactiveGraphicAsksForNoRedrawAndShowingItDoes) {
    Text* hidden = Label("hidden", canvas);
    GameObject::DestroyImmediate(cover);
    RunFrames(1);
    hidden->gameObject()->SetActive(false);
    EXPECT_FALSE(Redraws(hidden, "stale"));
    uint64_t v = World::visualVersion();
    hidden->gameObject()->SetActive(true);
    EXPECT_NE(World::visualVersion(), v);
    EXPECT_TRUE(Redraws(hidden, "fresh"));
}

// Which texts were drawn, and whether hidden.
class RecordingRenderer final : public Renderer {
public:
    void BeginFrame(Color) override { texts.clear(); }
    void EndFrame() override {}
    void DrawTriangles(const Sprite&, Vector2, std::span<const Vertex>, std::span<const int>) override {}
    void DrawText(const TextRun& run) override { texts[run.utf8] = hidden; }
    void BeginHidden() override {
        EXPECT_FALSE(hidden) << "hidden drawing begun twice";
        hidden = true;
    }
    void EndHidden() override { hidden = false; }

    std::map<std::string, bool> texts;  // text -> drawn hidden
    bool hidden = false;
};

TEST_F(ScreenCoverTest, WhatTheCoverHidesFromTheWholeViewIsDrawnHidden) {
    below->SetText("below");
    onTop->SetText("onTop");
    RecordingRenderer r;
    struct Case {
        const char* what;
        int outputW, outputH;
        float coverAlpha;
        bool belowHidden;
    };
    const Case cases[] = {
        {"the view fills the output", 540, 960, 1.0f, true},
        {"a see-through cover", 540, 960, 0.5f, false},
        // Bars beside the view: its edge falls inside output pixels, where a little shows.
        {"a wider output than the view", 1400, 960, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen::SetOutputSize(c.outputW, c.outputH);
        coverImage->SetColor({1, 1, 1, c.coverAlpha});
        RunFrames(1);
        RenderSystem::Render(r);
        ASSERT_TRUE(r.texts.count("below"));
        ASSERT_TRUE(r.texts.count("onTop"));
        EXPECT_EQ(r.texts["below"], c.belowHidden);
        EXPECT_FALSE(r.texts["onTop"]);
        EXPECT_FALSE(r.hidden);
    }
    Screen::SetOutputSize(Screen::kDesignWidth, Screen::kDesignHeight);
}

}  // namespace
