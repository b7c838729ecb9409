#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

#include "backends/common/FontLibrary.h"
#include "backends/headless/HeadlessDisplay.h"
#include "engine/bundle/Crc32.h"
#include "engine/core/Log.h"
#include "engine/render/LayerMask.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/DamagedPng.h"
#include "tests/support/TempDir.h"
#include "tests/support/UiFixture.h"

using namespace Velqua::Engine;
using Velqua::Engine::Backend::HeadlessDisplay;

namespace {

void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string SolidSvg(const char* fill, int w = 16, int h = 16) {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" +
           std::to_string(h) + "'><rect x='0' y='0' width='" + std::to_string(w) + "' height='" +
           std::to_string(h) + "' fill='" + fill + "'/></svg>";
}

bool IsColor(Color c, float r, float g, float b, float tol = 0.1f) {
    return std::fabs(c.r - r) <= tol && std::fabs(c.g - g) <= tol && std::fabs(c.b - b) <= tol;
}

// Pictures in a packaged data folder of its own; the display draws at half size.
class HeadlessRender : public Velqua::Test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto art = dir.path() / "Art";
        WriteFile(art / "red.svg", SolidSvg("#ff0000"));
        WriteFile(art / "broken.svg", "<svg this is not a picture");
        WriteFile(art / "ui/frame.svg",
                  "<svg xmlns='http://www.w3.org/2000/svg' width='30' height='30'>"
                  "<rect width='30' height='30' fill='#000080'/><rect x='10' y='10' width='10' height='10' "
                  "fill='#ffffff'/></svg>");
        WriteFile(art / "dot.svg",
                  "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                  "<circle cx='5' cy='5' r='5' fill='#000000'/></svg>");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
        IMG_SavePNG(s, (art / "blue.png").string().c_str());
        SDL_FreeSurface(s);
        display = std::make_unique<HeadlessDisplay>(540, 960, dir.str());
        ASSERT_TRUE(display->ok());
        display->Install();
        canvas = MakeCanvas();
    }
    void TearDown() override {
        display.reset();
        UiFixture::TearDown();
    }
    Image* ImageAt(const char* name, float x, float y, float w, float h, Sprite sprite = {},
                   Color c = Color::White()) {
        return MakeImageAt(name, canvas, x, y, w, h, std::move(sprite), c);
    }
    Color At(float x, float y) { return display->DesignPixelAt(x, y); }

    Velqua::Test::TempDir dir;
    std::unique_ptr<HeadlessDisplay> display;
    GameObject* canvas = nullptr;
};

TEST_F(HeadlessRender, PicturesLandWhereTheirRectanglesAre) {
    ImageAt("red", 300, 400, 200, 200, Sprite::Load("red.svg"));
    ImageAt("blue", 800, 400, 200, 200, Sprite::Load("blue.png"));
    ImageAt("plain", 540, 1500, 200, 100, {}, Color::Hex(0x00ff00));
    EXPECT_TRUE(IsColor(At(300, 400), 1, 0, 0));
    EXPECT_TRUE(IsColor(At(800, 400), 0, 0, 1));
    EXPECT_TRUE(IsColor(At(540, 1500), 0, 1, 0));
    EXPECT_TRUE(IsColor(At(300, 700), 0, 0, 0)) << "outside every picture stays the clear colour";
    EXPECT_TRUE(IsColor(At(180, 400), 0, 0, 0)) << "just left of the red picture";
    EXPECT_EQ(Sprite::Load("red.svg").size(), (Vector2{16, 16}));
}

// A display that lets go of its pictures after each frame lets go of each one as soon as the
// frame has drawn it for the last time, and keeps no stretched copies: a picture drawn again
// later in the same frame is still there, and the frame is the one a display holding its
// pictures (and drawing from its stretched copies) draws.
TEST_F(HeadlessRender, PicturesLetGoOfAfterTheirLastDrawLeaveTheFrameAsItWas) {
    ImageAt("red", 300, 400, 200, 200, Sprite::Load("red.svg"));
    ImageAt("frame", 300, 400, 120, 120, Sprite::Load("ui/frame.svg"));
    ImageAt("blue", 700, 400, 200, 200, Sprite::Load("blue.png"));
    ImageAt("redAgain", 700, 1200, 300, 300, Sprite::Load("red.svg"));
    ImageAt("dot", 300, 1200, 100, 100, Sprite::Load("dot.svg"));
    ImageAt("redLast", 540, 1700, 200, 100, Sprite::Load("red.svg"));
    auto shot = [&](const char* name) {
        display->Invalidate();
        const std::string path = (dir.path() / name).string();
        EXPECT_TRUE(display->SavePNG(path));
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string held = shot("held.png");
    // Drawn again while held: the stretched bitmap now comes from a kept stretched copy.
    EXPECT_EQ(shot("held-again.png"), held);
    display->SetHoldPicturesBetweenFrames(false);
    const std::string letGo = shot("let-go.png");
    // Everything let go of is made again for the next frame.
    const std::string again = shot("again.png");
    EXPECT_EQ(letGo, held);
    EXPECT_EQ(again, held);
    for (auto [x, y] : {std::pair{300.f, 480.f}, std::pair{700.f, 1200.f}, std::pair{540.f, 1700.f}})
        EXPECT_TRUE(IsColor(At(x, y), 1, 0, 0)) << x << ", " << y;
    EXPECT_TRUE(IsColor(At(300, 400), 1, 1, 1)) << "the frame's white middle over the red";
    EXPECT_TRUE(IsColor(At(700, 400), 0, 0, 1));
}

TEST_F(HeadlessRender, MissingAndCorruptPicturesAreMagentaAndLogged) {
    LogCapture log(LogLevel::Error);
    ImageAt("missing", 300, 400, 100, 100, Sprite("nowhere/none.svg", {100, 100}));
    ImageAt("broken", 800, 400, 100, 100, Sprite("broken.svg", {100, 100}));
    EXPECT_TRUE(IsColor(At(300, 400), 1, 0, 1));
    EXPECT_TRUE(IsColor(At(800, 400), 1, 0, 1));
    EXPECT_TRUE(log.Contains("nowhere/none.svg"));
    EXPECT_TRUE(log.Contains("broken.svg"));
}

TEST_F(HeadlessRender, AnUnchangedFrameIsNotDrawnAgain) {
    auto* img = ImageAt("red", 300, 400, 200, 200, Sprite::Load("red.svg"));
    EXPECT_TRUE(display->Render());
    EXPECT_FALSE(display->Render());
    RunFrames(3);
    EXPECT_FALSE(display->Render()) << "frames in which nothing changed";
    img->SetColor(Color::Hex(0x808080));
    EXPECT_TRUE(display->Render());
    img->gameObject()->SetActive(false);
    EXPECT_TRUE(display->Render());
    EXPECT_TRUE(IsColor(At(300, 400), 0, 0, 0));
}

// Counts pixels brighter than the background inside and outside a design rectangle.
struct InkCount {
    int inside = 0, outside = 0;
};

InkCount CountInk(HeadlessDisplay& d, float x, float y, float w, float h, bool (*ink)(Color)) {
    InkCount n;
    for (int py = 0; py < d.height(); ++py)
        for (int px = 0; px < d.width(); ++px) {
            if (!ink(d.PixelAt(px, py))) continue;
            Vector2 p = d.renderer().OutputToDesign({px + 0.5f, py + 0.5f});
            bool in = p.x >= x - 1 && p.x <= x + w + 1 && p.y >= y - 1 && p.y <= y + h + 1;
            (in ? n.inside : n.outside)++;
        }
    return n;
}

bool AnyInk(Color c) {
    return c.r + c.g + c.b > 0.3f;
}
bool RedInk(Color c) {
    return c.r > 0.5f && c.g < 0.3f && c.b < 0.3f;
}

TEST_F(HeadlessRender, KoreanAndEnglishTextStaysInsideItsBox) {
    GameObject* go = MakeRectAt("label", canvas, 540, 600, 800, 300);
    auto* text = go->AddComponent<Text>();
    text->SetText("고양이 정원 Cat Garden");
    text->SetFontSize(60);
    text->SetColor(Color::White());
    text->SetAlignment(TextAnchor::MiddleCenter);
    InkCount n = CountInk(*display, 140, 450, 800, 300, AnyInk);
    EXPECT_GT(n.inside, 500) << "glyphs were drawn";
    EXPECT_EQ(n.outside, 0);
    ASSERT_EQ(text->layout().lines.size(), 1u);
    // Hangul glyphs came from a font that has them: no missing-glyph boxes, so the Korean
    // half is not much wider than the Latin half.
    EXPECT_GT(text->layout().width, 300);
    EXPECT_LT(text->layout().width, 800);
}

// A label scaling in (a popup opening) passes a new raster size every frame: it is drawn
// stretched from a few rasters meanwhile, and once its size holds it is drawn at that size,
// in a frame of its own, with the pixels a display drawing it there at once has.
TEST_F(HeadlessRender, ALabelScalingInIsRasterizedAtFewSizesAndThenAtItsOwn) {
    GameObject* go = MakeRectAt("label", canvas, 540, 600, 900, 200);
    auto* text = go->AddComponent<Text>();
    text->SetText("Harvest 30 coins");
    text->SetFontSize(60);
    text->SetColor(Color::White());
    text->SetAlignment(TextAnchor::MiddleCenter);
    go->transform().SetLocalScale(0.6f);
    ASSERT_TRUE(display->Render());
    auto& renderer = display->renderer();
    const uint64_t first = renderer.textRasterizations();
    ASSERT_GT(first, 0u);
    for (int k = 1; k <= 10; ++k) {
        go->transform().SetLocalScale(0.6f + 0.04f * static_cast<float>(k));
        ASSERT_TRUE(display->Render());
    }
    // Sizes 18 to 30 pixels: a raster at each of eleven sizes without this.
    EXPECT_LE(renderer.textRasterizations() - first, 3u);
    const uint64_t moving = renderer.textRasterizations();
    EXPECT_TRUE(display->Render()) << "drawn again once the size holds";
    EXPECT_EQ(renderer.textRasterizations(), moving + 1) << "at its own size";
    EXPECT_FALSE(display->Render()) << "and then no more";

    HeadlessDisplay fresh(540, 960, dir.str());
    ASSERT_TRUE(fresh.ok());
    ASSERT_TRUE(fresh.Render());
    const SDL_Surface* a = display->surface();
    const SDL_Surface* b = fresh.surface();
    ASSERT_TRUE(a && b);
    long differ = 0;
    for (int y = 0; y < a->h; ++y)
        differ += std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                              static_cast<const uint8_t*>(b->pixels) + y * b->pitch,
                              static_cast<size_t>(a->w) * 4) != 0;
    EXPECT_EQ(differ, 0) << "rows that differ from a label drawn at its size at once";
}

TEST_F(HeadlessRender, BestFitShrinksALongTextIntoItsBox) {
    GameObject* go = MakeRectAt("label", canvas, 540, 960, 400, 120);
    auto* text = go->AddComponent<Text>();
    text->SetText("A long sentence that could never fit this small box at sixty pixels 고양이 정원");
    text->SetFontSize(60);
    text->SetColor(Color::White());
    text->SetResizeTextForBestFit(true);
    text->SetResizeTextRange(8, 60);
    const TextLayout& l = text->layout();
    EXPECT_LT(l.fontSize, 60);
    EXPECT_GE(l.fontSize, 8);
    EXPECT_TRUE(l.fits);
    EXPECT_EQ(text->text().size(), l.VisibleText().size())
        << "every character is shown (line breaks replace spaces)";
    InkCount n = CountInk(*display, 340, 900, 400, 120, AnyInk);
    EXPECT_GT(n.inside, 200);
    EXPECT_EQ(n.outside, 0);
}

TEST_F(HeadlessRender, ColourSpansAreDrawnInTheirColour) {
    GameObject* go = MakeRectAt("label", canvas, 540, 960, 1000, 200);
    auto* text = go->AddComponent<Text>();
    text->SetText("white <color=#ff0000>RED</color>");
    text->SetFontSize(80);
    text->SetColor(Color::White());
    const auto& line = text->layout().lines.at(0);
    ASSERT_EQ(line.runs.size(), 2u);
    const auto& red = line.runs[1];
    // Red ink lies only where the red run is.
    InkCount n = CountInk(*display, 40 + red.x, 860, red.width, 200, RedInk);
    EXPECT_GT(n.inside, 100);
    EXPECT_EQ(n.outside, 0);
}

TEST_F(HeadlessRender, FillAmountDrawsPartOfThePicture) {
    auto* bar = ImageAt("bar", 540, 400, 400, 100, Sprite::Load("red.svg"));
    bar->SetType(Image::Type::Filled);
    bar->SetFillMethod(FillMethod::Horizontal);
    bar->SetFillAmount(0.5f);
    EXPECT_TRUE(IsColor(At(400, 400), 1, 0, 0));
    EXPECT_TRUE(IsColor(At(680, 400), 0, 0, 0));
    // A dial a quarter full from the top, clockwise: the top-right quarter.
    auto* dial = ImageAt("dial", 540, 1200, 400, 400, Sprite::Load("red.svg"));
    dial->SetType(Image::Type::Filled);
    dial->SetFillMethod(FillMethod::Radial360);
    dial->SetFillOrigin(static_cast<int>(Origin360::Top));
    dial->SetFillAmount(0.25f);
    EXPECT_TRUE(IsColor(At(640, 1100), 1, 0, 0));
    EXPECT_TRUE(IsColor(At(440, 1100), 0, 0, 0));
    EXPECT_TRUE(IsColor(At(640, 1300), 0, 0, 0));
    EXPECT_TRUE(IsColor(At(440, 1300), 0, 0, 0));
}

TEST_F(HeadlessRender, NineSliceKeepsTheBorderAtItsSize) {
    // A 30 px picture: a 10 px navy frame around a white centre, stretched to 600 x 200.
    auto* panel = ImageAt("panel", 540, 960, 600, 200, Sprite::Load("ui/frame.svg", {10, 10, 10, 10}));
    panel->SetType(Image::Type::Sliced);
    EXPECT_TRUE(IsColor(At(245, 960), 0, 0, 0.5f, 0.15f)) << "5 px inside the left edge: frame";
    EXPECT_TRUE(IsColor(At(270, 960), 1, 1, 1))
        << "30 px inside: centre (a plain stretch would be frame here)";
    EXPECT_TRUE(IsColor(At(540, 866), 0, 0, 0.5f, 0.15f)) << "near the top edge: frame";
    panel->SetType(Image::Type::Simple);
    EXPECT_TRUE(IsColor(At(270, 960), 0, 0, 0.5f, 0.15f)) << "stretched whole, the frame is 200 px wide";
}

// A sliced picture is drawn as nine pieces; wherever it lands, even between pixels or while a
// popup scales in, the pieces meet without a gap showing what is under them.
TEST_F(HeadlessRender, ASlicedPictureBetweenPixelsShowsNoSeams) {
    WriteFile(dir.path() / "Art" / "ui/white.svg", SolidSvg("#ffffff"));
    struct Case {
        float x, y, w, h;
    } cases[] = {
        {540.3f, 960.7f, 601.7f, 203.3f}, {541.1f, 961.5f, 598.9f, 197.7f}, {539.5f, 959.2f, 333.3f, 111.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        auto* panel = ImageAt("panel", c.x, c.y, c.w, c.h, Sprite::Load("ui/white.svg", {10, 10, 10, 10}));
        panel->SetType(Image::Type::Sliced);
        // Every output pixel (two design pixels) well inside the panel, across and down its middle.
        for (float x = c.x - c.w / 2 + 4; x < c.x + c.w / 2 - 4; x += 2)
            ASSERT_TRUE(IsColor(At(x, c.y), 1, 1, 1)) << "a gap at x " << x;
        for (float y = c.y - c.h / 2 + 4; y < c.y + c.h / 2 - 4; y += 2)
            ASSERT_TRUE(IsColor(At(c.x, y), 1, 1, 1)) << "a gap at y " << y;
        GameObject::Destroy(panel->gameObject());
    }
}

TEST_F(HeadlessRender, VectorPicturesAreRasterizedAtTheirDrawnSize) {
    // A 10 px circle drawn 800 px wide: its edge must be sharp, not a blurred 10 px image.
    ImageAt("dot", 540, 960, 800, 800, Sprite::Load("dot.svg"), Color::White());
    canvas->GetComponent<Canvas>();
    display->Render();
    int blended = 0;
    for (int x = 0; x < 540; ++x) {
        Color c = display->PixelAt(x, 480);  // the middle row of the output
        if (c.r > 0.1f && c.r < 0.9f) ++blended;
    }
    EXPECT_LE(blended, 6);
}

TEST_F(HeadlessRender, TheHighlightCameraDrawsOverTheUiCamera) {
    int highlight = LayerMask::NameToLayer("Highlight");
    Camera* ui = GameObject::Create("UI")->AddComponent<Camera>();
    ui->SetCullingMask(~LayerMask::Bit(highlight));
    Camera* hi = GameObject::Create("Highlight")->AddComponent<Camera>();
    hi->SetCullingMask(LayerMask::Bit(highlight));
    hi->SetDepth(1);
    auto* lifted = ImageAt("lifted", 540, 960, 200, 200, Sprite::Load("red.svg"));
    lifted->gameObject()->SetLayer(highlight);
    ImageAt("dim", 540, 960, 1080, 1920, {}, Color{0, 0, 0.5f, 1});  // drawn after it in the hierarchy
    EXPECT_TRUE(IsColor(At(540, 960), 1, 0, 0));
    EXPECT_TRUE(IsColor(At(100, 100), 0, 0, 0.5f));
    hi->SetEnabled(false);
    EXPECT_TRUE(IsColor(At(540, 960), 0, 0, 0.5f));
    ui->SetEnabled(false);
    EXPECT_TRUE(IsColor(At(100, 100), 0, 0, 0)) << "no enabled camera draws nothing";
}

TEST_F(HeadlessRender, RotatedPicturesTurnAboutTheirPivot) {
    auto* bar = ImageAt("bar", 540, 960, 600, 60, Sprite::Load("red.svg"));
    EXPECT_TRUE(IsColor(At(780, 960), 1, 0, 0));
    bar->transform().SetLocalRotationZ(90);
    EXPECT_TRUE(IsColor(At(780, 960), 0, 0, 0));
    EXPECT_TRUE(IsColor(At(540, 1200), 1, 0, 0));
    EXPECT_TRUE(display->SavePNG((dir.path() / "shot.png").string()));
    EXPECT_GT(std::filesystem::file_size(dir.path() / "shot.png"), 100u);
    EXPECT_FALSE(display->SavePNG((dir.path() / "no/such/folder/shot.png").string()));
}

}  // namespace

// What the last opaque picture over the whole view hides is not drawn; what lies over it is,
// and a cover that lets anything through hides nothing.
TEST_F(HeadlessRender, DrawingsUnderAnOpaquePictureOverTheWholeViewAreNotDrawn) {
    ImageAt("caption", 540, 500, 300, 100, Sprite::Load("red.svg"));
    Image* cover = ImageAt("cover", 540, 960, 1080, 1920, Sprite::Load("blue.png"));
    ImageAt("over", 540, 1400, 200, 100, Sprite::Load("red.svg"));
    EXPECT_TRUE(IsColor(At(540, 500), 0, 0, 1));
    EXPECT_TRUE(IsColor(At(540, 1400), 1, 0, 0));
    const auto& frame = display->renderer().lastFrame();
    EXPECT_EQ(frame.hidden, 3) << "the black bars, the clear colour and the caption";
    EXPECT_EQ(frame.drawn, frame.recorded - frame.hidden);

    struct Case {
        const char* what;
        Color color;
        Sprite sprite;
    };
    const Case cases[] = {
        {"half transparent", Color{1, 1, 1, 0.5f}, Sprite::Load("blue.png")},
        {"a picture with transparent pixels", Color::White(), Sprite::Load("dot.svg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cover->SetSprite(c.sprite);
        cover->SetColor(c.color);
        Color under = At(540, 500);
        EXPECT_EQ(display->renderer().lastFrame().hidden, 1) << "only the black bars, under the clear colour";
        if (c.color.a < 1) {
            EXPECT_GT(under.r, 0.3f) << "the caption shows through";
        }
        EXPECT_TRUE(IsColor(At(540, 1400), 1, 0, 0));
    }
}

// A background over the whole view is stretched from its raster; drawn again at the same
// size it comes from a kept stretched copy (opaque, so copied without blending), leaving the
// pixels SDL's own stretch left in the first frame.
TEST_F(HeadlessRender, AnOpaqueBackgroundStretchedFrameAfterFrameIsKeptAndDrawsTheSame) {
    // Every frame drawn whole, as when something changes all over it.
    display->renderer().SetRedrawChangesOnly(false);
    ImageAt("backdrop", 540, 960, 1080, 1920, Sprite::Load("blue.png"));
    ImageAt("plain", 540, 1500, 200, 100, {}, Color::Hex(0x00ff00));
    auto frame = [&] {
        display->Invalidate();
        EXPECT_TRUE(display->Render());
        const SDL_Surface* s = display->surface();
        const auto* px = static_cast<const uint8_t*>(s->pixels);
        return std::vector<uint8_t>(px, px + static_cast<size_t>(s->pitch) * s->h);
    };
    const std::vector<uint8_t> first = frame();
    const auto* copies = display->renderer().scaledCopies();
    ASSERT_NE(copies, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(), first) << "frame " << i + 2;
    EXPECT_GE(copies->made(), 1u) << "the backdrop's stretch is kept";
    EXPECT_GE(copies->reused(), 1u);
    EXPECT_TRUE(IsColor(At(100, 100), 0, 0, 1));
    EXPECT_TRUE(IsColor(At(540, 1500), 0, 1, 0));
}

TEST(HeadlessPixels, AreMadeOnlyWithTheFirstDrawing) {
    Velqua::Test::TempDir dir;
    WriteFile(dir.path() / "Art" / "red.svg", SolidSvg("#ff0000", 24, 12));
    HeadlessDisplay display(1080, 1920, dir.str());
    ASSERT_TRUE(display.ok());
    display.renderer().InstallAsActive();
    EXPECT_EQ(Sprite::Load("red.svg").size(), (Vector2{24, 12})) << "pictures are measured without pixels";
    EXPECT_GT(TextMeasurer::Active().MeasureWidth(Font(), 40, "Velqua"), 0.0f);
    EXPECT_EQ(display.surface(), nullptr);
    display.Invalidate();
    EXPECT_TRUE(display.Render());
    ASSERT_NE(display.surface(), nullptr);
    EXPECT_EQ(display.surface()->w, 1080);
}

// One face per font file is sized to each request: measurements and drawings at a size must
// be those of a face opened at that size, whatever sizes came before.
TEST(FontSizes, OneFaceServesEverySizeAsAFreshOneWould) {
    Velqua::Engine::Backend::FontLibrary shared("");
    if (!shared.HasFonts(Font())) GTEST_SKIP() << "no font installed";
    const std::string text = "Velqua 정원 42";
    for (int px : {20, 64, 20, 33, 97, 64, 12}) {
        SCOPED_TRACE(px);
        Velqua::Engine::Backend::FontLibrary fresh("");
        EXPECT_EQ(shared.Measure(Font(), px, text), fresh.Measure(Font(), px, text));
        FontMetrics a = shared.Metrics(Font(), px), b = fresh.Metrics(Font(), px);
        EXPECT_EQ(a.ascent, b.ascent);
        EXPECT_EQ(a.lineHeight, b.lineHeight);
        SDL_Surface* sa = shared.Render(Font(), px, text);
        SDL_Surface* sb = fresh.Render(Font(), px, text);
        ASSERT_TRUE(sa && sb);
        EXPECT_EQ(sa->w, sb->w);
        EXPECT_EQ(sa->h, sb->h);
        SDL_FreeSurface(sa);
        SDL_FreeSurface(sb);
    }
}

// Faces kept open per size, however many are kept, and whether they read their file through
// a mapping or from the file, measure and draw exactly what a face opened afresh at the size
// does: the same widths, metrics and pixels, in any order of sizes (sizes coming back after
// others took their faces included).
TEST(FontSizes, FacesKeptPerSizeDrawWhatAFreshFaceDraws) {
    const std::string texts[] = {"Velqua 정원 42", "Every tap makes your cat grow", "고양이 ×3"};
    const int sizes[] = {20, 64, 20, 33, 97, 64, 12, 33, 20, 41};
    for (auto [kept, mapped] : {std::pair{size_t{1}, true}, std::pair{size_t{3}, true},
                                std::pair{Velqua::Engine::Backend::FontLibrary::kDefaultSizesKept, true},
                                std::pair{size_t{1}, false}, std::pair{size_t{3}, false}}) {
        SCOPED_TRACE(testing::Message() << kept << (mapped ? " sizes, mapped" : " sizes, from the file"));
        Velqua::Engine::Backend::FontLibrary shared("");
        shared.SetMapFiles(mapped);
        if (!shared.HasFonts(Font())) GTEST_SKIP() << "no font installed";
        shared.SetSizesKept(kept);
        for (int px : sizes) {
            SCOPED_TRACE(px);
            Velqua::Engine::Backend::FontLibrary fresh("");
            for (const std::string& text : texts) {
                EXPECT_EQ(shared.Measure(Font(), px, text), fresh.Measure(Font(), px, text));
                EXPECT_EQ(shared.Metrics(Font(), px).descent, fresh.Metrics(Font(), px).descent);
                SDL_Surface* sa = shared.Render(Font(), px, text);
                SDL_Surface* sb = fresh.Render(Font(), px, text);
                ASSERT_TRUE(sa && sb);
                ASSERT_EQ(sa->w, sb->w);
                ASSERT_EQ(sa->h, sb->h);
                bool same = true;
                for (int y = 0; y < sa->h && same; ++y)
                    same = std::memcmp(
                               static_cast<const uint8_t*>(sa->pixels) + static_cast<size_t>(y) * sa->pitch,
                               static_cast<const uint8_t*>(sb->pixels) + static_cast<size_t>(y) * sb->pitch,
                               static_cast<size_t>(sa->w) * 4) == 0;
                EXPECT_TRUE(same) << text;
                SDL_FreeSurface(sa);
                SDL_FreeSurface(sb);
            }
            EXPECT_LE(shared.facesOpen(), kept * 4) << "at most the kept sizes of each font file";
        }
    }
    Velqua::Engine::Backend::FontLibrary lean("");
    lean.SetSizesKept(8);
    for (int px : sizes) lean.Measure(Font(), px, texts[0]);
    const size_t many = lean.facesOpen();
    lean.SetSizesKept(1);
    EXPECT_LT(lean.facesOpen(), many) << "fewer sizes kept closes the extra faces";
    EXPECT_EQ(lean.Measure(Font(), 33, texts[0]),
              Velqua::Engine::Backend::FontLibrary("").Measure(Font(), 33, texts[0]));
}

// A page that turns out damaged while a worker reads it: the frame is recorded again and
// shows what it shows when pages are read on the drawing thread (the picture rasterized from
// its SVG, the page named in the log), whether pages are read on workers or not.
// A display letting go of its pictures after each frame reads each page just before its
// first draw, and finds the damage there.
class HeadlessPages : public Velqua::Test::UiFixture,
                      public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(HeadlessPages, ADamagedPageEndsWithThePictureRasterizedAndThePageLogged) {
    Velqua::Test::TempDir dir;
    const auto art = dir.path() / "Art";
    const std::string svg = SolidSvg("#00ff00", 40, 20);
    WriteFile(art / "pic.svg", svg);
    std::filesystem::create_directories(art / "atlas");
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 0, 0, 255, 255));
    const auto pageFile = art / "atlas" / "p0.png";
    ASSERT_EQ(IMG_SavePNG(page, pageFile.string().c_str()), 0);
    SDL_FreeSurface(page);
    // Its compressed pixels are damaged (the zlib header too); its header is whole.
    ASSERT_TRUE(Velqua::Test::DamagePngPixels(pageFile));
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x",
                  Velqua::Engine::Crc32::Of({reinterpret_cast<const uint8_t*>(svg.data()), svg.size()}));
    // 40 design pixels wide at the design size asks for a raster 46 wide: the packed one.
    WriteFile(art / "atlas.index", "page 0 atlas/p0.png\nentry pic.svg 46 23 0 2 2 1 " +
                                       std::to_string(svg.size()) + " " + crc + "\n");

    LogCapture log(LogLevel::Warning);
    HeadlessDisplay display(1080, 1920, dir.str());
    ASSERT_TRUE(display.ok());
    display.Install();
    display.renderer().images().SetPageThreads(std::get<0>(GetParam()));
    display.SetHoldPicturesBetweenFrames(std::get<1>(GetParam()));
    GameObject* canvas = MakeCanvas();
    auto* img = MakeRectAt("pic", canvas, 540, 960, 40, 20)->AddComponent<Image>();
    img->SetSprite(Sprite::Load("pic.svg"));
    EXPECT_TRUE(IsColor(display.DesignPixelAt(540, 960), 0, 1, 0)) << "the SVG's green, not the page's blue";
    EXPECT_EQ(display.renderer().images().rasterizations(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("p0.png"));
    display.Invalidate();
    EXPECT_TRUE(display.Render());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "logged once";
}

// Pages read on the drawing thread, and on workers; held between frames, and let go of.
INSTANTIATE_TEST_SUITE_P(Threads, HeadlessPages,
                         ::testing::Combine(::testing::Values(0, 2), ::testing::Bool()));
