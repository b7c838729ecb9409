#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backends/headless/HeadlessDisplay.h"
#include "engine/core/Log.h"
#include "engine/ui/Camera.h"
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
        auto* img = MakeRectAt(name, canvas, x, y, w, h)->AddComponent<Image>();
        img->SetSprite(std::move(sprite));
        img->SetColor(c);
        return img;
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

}  // namespace
