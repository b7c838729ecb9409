#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "backends/headless/HeadlessDisplay.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/TempDir.h"
#include "tests/support/UiFixture.h"

using namespace Velqua::Engine;
using Velqua::Engine::Backend::HeadlessDisplay;

namespace {

void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A small picture of random colours and alphas: stretched, every output pixel depends on
// exactly which samples were taken, so a part stretched on its own shows.
void WriteNoisePng(const std::filesystem::path& p, int w, int h, bool opaque, unsigned seed) {
    std::filesystem::create_directories(p.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
            const Uint8 a = opaque ? 255 : static_cast<Uint8>(rng() % 256);
            row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>(rng()), static_cast<Uint8>(rng()),
                                 static_cast<Uint8>(rng()), a);
        }
    IMG_SavePNG(s, p.string().c_str());
    SDL_FreeSurface(s);
}

// Two displays draw the same world: one only where a frame changed, blending through our own
// loops, one whole every time, by SDL alone. After each change both must hold the same pixels.
class ChangedAreas : public Velqua::Test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto art = dir.path() / "Art";
        WriteFile(art / "frame.svg",
                  "<svg xmlns='http://www.w3.org/2000/svg' width='30' height='30'>"
                  "<rect width='30' height='30' fill='#000080'/><rect x='10' y='10' width='10' height='10' "
                  "fill='#ffffff'/></svg>");
        WriteFile(art / "dot.svg",
                  "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                  "<circle cx='5' cy='5' r='5' fill='#c03000'/></svg>");
        WriteNoisePng(art / "noise.png", 13, 11, false, 7);
        WriteNoisePng(art / "backdrop.png", 17, 29, true, 11);
        changes = std::make_unique<HeadlessDisplay>(540, 960, dir.str());
        whole = std::make_unique<HeadlessDisplay>(540, 960, dir.str());
        ASSERT_TRUE(changes->ok());
        ASSERT_TRUE(whole->ok());
        changes->Install();
        whole->renderer().SetRedrawChangesOnly(false);
        whole->renderer().SetOwnBlits(false);
        canvas = MakeCanvas();
    }
    void TearDown() override {
        changes.reset();
        whole.reset();
        UiFixture::TearDown();
    }
    Image* ImageAt(const char* name, float x, float y, float w, float h, Sprite sprite = {},
                   Color c = Color::White()) {
        return MakeImageAt(name, canvas, x, y, w, h, std::move(sprite), c);
    }
    // Pixels where the two displays differ after drawing the world as it is now.
    long Differences() {
        changes->Invalidate();
        whole->Invalidate();
        changes->Render();
        whole->Render();
        const SDL_Surface* a = changes->surface();
        const SDL_Surface* b = whole->surface();
        if (!a || !b) return -1;
        long n = 0;
        for (int y = 0; y < a->h; ++y) {
            const auto* ra =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a->pixels) + y * a->pitch);
            const auto* rb =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b->pixels) + y * b->pitch);
            for (int x = 0; x < a->w; ++x) n += ra[x] != rb[x];
        }
        return n;
    }
    using FrameStats = Velqua::Engine::Backend::SdlRenderer::FrameStats;
    const FrameStats& frame() const { return changes->renderer().lastFrame(); }
    static constexpr long kOutputPixels = 540L * 960L;

    Velqua::Test::TempDir dir;
    std::unique_ptr<HeadlessDisplay> changes, whole;
    GameObject* canvas = nullptr;
};

TEST_F(ChangedAreas, EveryKindOfChangeLeavesThePixelsOfAWholeRedraw) {
    // An opaque backdrop and a see-through picture, both stretched from small bitmaps (their
    // parts must come from the whole stretch), overlapping pictures, a nine-slice, a rotated
    // one, a label and a plain fill.
    Image* back = ImageAt("back", 540, 960, 1080, 1920, Sprite::Load("backdrop.png"));
    Image* noise = ImageAt("noise", 400, 700, 610, 470, Sprite::Load("noise.png"));
    Image* frameImg = ImageAt("frame", 300, 400, 230, 170, Sprite::Load("frame.svg"));
    Image* dot = ImageAt("dot", 360, 450, 95, 95, Sprite::Load("dot.svg"), Color{1, 1, 1, 0.5f});
    Image* sliced = ImageAt("sliced", 700, 1200, 333, 211, Sprite::Load("frame.svg", {10, 10, 10, 10}));
    sliced->SetType(Image::Type::Sliced);
    Image* turned = ImageAt("turned", 800, 500, 200, 120, Sprite::Load("noise.png"));
    turned->transform().SetLocalRotationZ(23);
    Image* plain = ImageAt("plain", 540, 1600, 201, 77, {}, Color{0, 1, 0, 0.7f});
    auto* label = MakeRectAt("label", canvas, 540, 1450, 700, 120)->AddComponent<Text>();
    label->SetFontSize(48);
    label->SetText("Harvest 30 coins");
    // Small pictures moving a little each frame, as coins flying over the garden do.
    std::vector<Image*> coins;
    for (int i = 0; i < 12; ++i)
        coins.push_back(
            ImageAt("coin", 150.0f + 60.0f * i, 900.0f + 13.0f * i, 41, 41, Sprite::Load("dot.svg")));
    ASSERT_EQ(Differences(), 0) << "the first frame is drawn whole by both";
    EXPECT_TRUE(frame().whole);
    EXPECT_GT(frame().own, 10) << "the pictures are blended by our own loops";
    EXPECT_EQ(whole->renderer().lastFrame().own, 0);

    struct Step {
        const char* what;
        std::function<void()> change;
        bool small;  // touches a small part of the output
    };
    const Step steps[] = {
        {"move a picture over the stretched ones",
         [&] {
             dot->transform().SetAnchoredPosition({-160, 220});
         },
         true},
        {"move coins a few pixels",
         [&] {
             for (size_t i = 0; i < coins.size(); ++i)
                 coins[i]->transform().SetAnchoredPosition(coins[i]->transform().anchoredPosition() +
                                                           Vector2{3.5f, -7.25f * static_cast<float>(i % 3)});
         },
         true},
        {"recolour a half-transparent one",
         [&] {
             dot->SetColor(Color{1, 0.5f, 0.5f, 0.8f});
         },
         true},
        {"resize a nine-slice",
         [&] {
             sliced->transform().SetSize({401, 187});
         },
         true},
        {"turn a picture further", [&] { turned->transform().SetLocalRotationZ(31); }, true},
        {"move the frame under the rotated one",
         [&] {
             frameImg->transform().SetAnchoredPosition({250, -500});
         },
         true},
        {"change a label", [&] { label->SetText("Harvest 29 coins"); }, true},
        {"fade a fill",
         [&] {
             plain->SetColor(Color{0, 0, 1, 0.3f});
         },
         true},
        {"put the dot under the frame", [&] { dot->gameObject()->SetSiblingIndex(2); }, true},
        {"hide a picture", [&] { frameImg->gameObject()->SetActive(false); }, true},
        {"show it again", [&] { frameImg->gameObject()->SetActive(true); }, true},
        {"resize the see-through stretched picture",
         [&] {
             noise->transform().SetSize({590, 480});
         },
         false},
        {"tint the whole backdrop",
         [&] {
             back->SetColor(Color{0.8f, 0.9f, 1, 1});
         },
         false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        RunFrames(1);
        EXPECT_EQ(Differences(), 0);
        if (s.small) {
            EXPECT_FALSE(frame().whole);
            EXPECT_GT(frame().rects, 0) << "something was drawn again";
            EXPECT_LT(frame().pixels, kOutputPixels / 2) << "only around the change";
        }
    }
    // Nothing changed: nothing is drawn.
    EXPECT_EQ(Differences(), 0);
    EXPECT_FALSE(frame().whole);
    EXPECT_EQ(frame().rects, 0);
    EXPECT_EQ(frame().drawn, 0);
}

TEST_F(ChangedAreas, ChangesUnderAnOpaquePictureOverTheWholeViewDrawNothing) {
    Image* caption = ImageAt("caption", 540, 500, 300, 100, Sprite::Load("dot.svg"));
    Image* cover = ImageAt("cover", 540, 960, 1080, 1920, Sprite::Load("backdrop.png"));
    ASSERT_EQ(Differences(), 0);
    caption->transform().SetAnchoredPosition({100, 100});
    caption->SetColor(Color{0.2f, 0.2f, 0.2f, 1});
    RunFrames(1);
    EXPECT_EQ(Differences(), 0);
    EXPECT_EQ(frame().rects, 0) << "nothing of it can be seen";
    // The cover going shows everything under it again.
    cover->gameObject()->SetActive(false);
    RunFrames(1);
    EXPECT_EQ(Differences(), 0);
    EXPECT_TRUE(frame().whole);
}

// Frames whose changes reach over most of the output, or a display asked to, draw whole.
TEST_F(ChangedAreas, LargeChangesAndTheSwitchDrawWhole) {
    std::vector<Image*> pieces;
    for (int i = 0; i < 40; ++i)
        pieces.push_back(
            ImageAt("piece", 60.0f + 25.0f * i, 60.0f + 45.0f * i, 30, 30, Sprite::Load("dot.svg")));
    ASSERT_EQ(Differences(), 0);
    for (Image* p : pieces)
        p->transform().SetAnchoredPosition(p->transform().anchoredPosition() + Vector2{0, 9});
    RunFrames(1);
    EXPECT_EQ(Differences(), 0);
    EXPECT_TRUE(frame().whole) << "more rectangles than are worth drawing one by one";

    pieces[3]->SetColor(Color{0, 0, 1, 1});
    changes->renderer().SetRedrawChangesOnly(false);
    RunFrames(1);
    EXPECT_EQ(Differences(), 0);
    EXPECT_TRUE(frame().whole);
    changes->renderer().SetRedrawChangesOnly(true);
    pieces[4]->SetColor(Color{0, 0, 1, 1});
    RunFrames(1);
    EXPECT_EQ(Differences(), 0);
    EXPECT_TRUE(frame().whole) << "the first frame after the switch";
    pieces[5]->SetColor(Color{0, 0, 1, 1});
    RunFrames(1);
    EXPECT_EQ(Differences(), 0);
    EXPECT_FALSE(frame().whole);
}

// A popup scaling in over a busy garden, its dim fading in: every frame changes most of the
// output, and the garden under it is taken from the kept layer instead of being drawn again.
// Once the garden itself changes, the layer goes.
TEST_F(ChangedAreas, AWholeFrameOverAnUnchangedGardenStartsFromItsKeptLayer) {
    ImageAt("back", 540, 960, 1080, 1920, Sprite::Load("backdrop.png"));
    Image* tree = ImageAt("tree", 540, 900, 900, 1300, Sprite::Load("noise.png"));
    for (int i = 0; i < 8; ++i)
        ImageAt("fruit", 150.0f + 100.0f * i, 500.0f + 90.0f * i, 120, 120, Sprite::Load("dot.svg"),
                Color{1, 1, 1, 0.8f});
    Image* dim = ImageAt("dim", 540, 960, 1080, 1920, {}, Color{0, 0, 0, 0});
    Image* panel = ImageAt("panel", 540, 960, 10, 10, Sprite::Load("frame.svg", {10, 10, 10, 10}));
    panel->SetType(Image::Type::Sliced);
    auto* title = MakeRectAt("title", panel->gameObject(), 0, 0, 600, 80)->AddComponent<Text>();
    title->SetFontSize(40);
    title->SetText("Harvest");
    ASSERT_EQ(Differences(), 0);
    // A frame drawing nothing makes the layer's memory ready for the popup.
    changes->Invalidate();
    changes->Render();
    EXPECT_EQ(frame().drawn, 0);
    EXPECT_EQ(changes->renderer().layerBytes(), static_cast<size_t>(kOutputPixels) * 4);

    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE(step);
        dim->SetColor(Color{0, 0, 0, 0.1f * static_cast<float>(step)});
        panel->transform().SetSize({140.0f * static_cast<float>(step), 170.0f * static_cast<float>(step)});
        RunFrames(1);
        EXPECT_EQ(Differences(), 0);
        EXPECT_TRUE(frame().whole);
        if (step > 1) {
            EXPECT_GE(frame().fromLayer, 10) << "the garden came from the layer";
        }
    }
    // A change inside the popup only: drawn in part, still over the layer.
    title->SetText("Harvest!");
    RunFrames(1);
    EXPECT_EQ(Differences(), 0);
    EXPECT_FALSE(frame().whole);
    EXPECT_GE(frame().fromLayer, 10);
    // The garden under the dim changes: its layer is no longer what the frame begins with.
    tree->SetColor(Color{0.7f, 1, 0.7f, 1});
    RunFrames(1);
    EXPECT_EQ(Differences(), 0);
    EXPECT_EQ(frame().fromLayer, 0);
    dim->SetColor(Color{0, 0, 0, 0.65f});
    RunFrames(1);
    EXPECT_EQ(Differences(), 0);
    // The popup goes: the garden shows as it is.
    dim->gameObject()->SetActive(false);
    panel->gameObject()->SetActive(false);
    RunFrames(1);
    EXPECT_EQ(Differences(), 0);
    EXPECT_GT(changes->renderer().layerBytes(), 0u) << "kept for the next popup";
    changes->renderer().ReleaseCachedPixels();
    EXPECT_EQ(changes->renderer().layerBytes(), 0u);
}

// A display that lets go of its pictures after every frame draws every frame whole.
TEST_F(ChangedAreas, ADisplayLettingGoOfItsPicturesDrawsWhole) {
    Image* dot = ImageAt("dot", 300, 400, 60, 60, Sprite::Load("dot.svg"));
    changes->SetHoldPicturesBetweenFrames(false);
    ASSERT_EQ(Differences(), 0);
    dot->transform().SetAnchoredPosition({10, 10});
    RunFrames(1);
    EXPECT_EQ(Differences(), 0);
    EXPECT_TRUE(frame().whole);
}

}  // namespace
