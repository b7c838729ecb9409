// Changes nobody can see ask for no redraw: an inactive graphic's, and those under an
// opaque picture that fills the screen; everything else still does.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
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

}  // namespace
