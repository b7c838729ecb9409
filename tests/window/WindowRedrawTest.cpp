// The real window drawing with SDL's software renderer (Xvfb in the suite): frames are drawn
// again only where they changed, into the window's own surface, blended by our own loops, and leave
// the pixels a whole redraw by SDL alone leaves. Without a display the test skips.
#include <gtest/gtest.h>

#include <cstdlib>

#if VELQUA_HAS_WINDOW
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "backends/sdl/GameWindow.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "game/startup/InitScreenBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/window/WindowScenario.h"

using namespace Velqua;
using Engine::Backend::GameWindow;

namespace {

// A small picture of random colours: stretched, a part stretched on its own would show.
void WriteNoisePng(const std::filesystem::path& p, int w, int h) {
    std::filesystem::create_directories(p.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // The fixed seed gives the same number sequence on every run, so a difference in pixels can be
    // reproduced.
    std::mt19937 rng(5);
    for (int y = 0; y < h; ++y) {
        // The pitch counts bytes and may include padding after the last pixel, so rows are stepped
        // in bytes and only then read as 32-bit pixels.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x)
            row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>(rng()), static_cast<Uint8>(rng()),
                                 static_cast<Uint8>(rng()), static_cast<Uint8>(rng() % 256));
    }
    IMG_SavePNG(s, p.string().c_str());
    SDL_FreeSurface(s);
}

std::vector<uint32_t> WindowPixels(GameWindow& window) {
    // The surface belongs to the window and is not freed here. Its pixels are copied out because
    // later frames draw into the same memory. The casts below rely on four bytes a pixel.
    SDL_Surface* s = SDL_GetWindowSurface(window.window());
    std::vector<uint32_t> out;
    if (!s) return out;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        out.insert(out.end(), row, row + s->w);
    }
    return out;
}

// Counts differing pixels, not channels. Pictures of unequal size give -1, so they cannot pass for
// equal, but two empty ones give 0.
long Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return -1;
    long n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

}  // namespace

TEST(WindowRedraw, ASoftwareWindowDrawsOnlyWhatChangedAndLeavesTheWholeRedrawsPixels) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    Velqua::Test::TempDir dir;
    WriteNoisePng(dir.path() / "Art" / "noise.png", 13, 11);
    Engine::World::Reset();
    Engine::Application::Reset();
    Engine::Screen::Reset();
    Engine::Backend::WindowOptions options;
    options.width = 540;
    options.height = 960;
    options.software = true;
    options.packagedDataPath = dir.str();
    {
        // The block ends the window's life before the world, screen and application are reset.
        GameWindow window(options);
        if (!window.ok()) GTEST_SKIP() << "no window could be opened";

        Engine::GameObject* root = Engine::GameObject::Create("Container");
        BuildUICamera(root);
        Engine::GameObject* canvas = Engine::Canvas::Create("Canvas")->gameObject();
        auto image = [&](const char* name, Engine::Vector2 at, Engine::Vector2 size, Engine::Sprite sprite,
                         Engine::Color c) {
            Engine::GameObject* go = Engine::GameObject::CreateRect(name, canvas, size);
            go->transform().SetAnchoredPosition(at);
            auto* img = go->AddComponent<Engine::Image>();
            img->SetSprite(std::move(sprite));
            img->SetColor(c);
            return img;
        };
        image("back", {0, 0}, {1080, 1920}, {}, {0.2f, 0.4f, 0.3f, 1});
        // 13 by 11 pixels stretched to 610 by 470 is about 46.9 times across and 42.7 times down.
        // With such uneven steps, a part sampled from a slightly different start would give other
        // pixels than the whole.
        image("noise", {-100, 200}, {610, 470}, Engine::Sprite::Load("noise.png"), Engine::Color::White());
        // At an alpha of 0.6 what lies beneath shows through, so a partial redraw has to rebuild
        // the layers below first; blending onto the old pixels would leave a difference.
        Engine::Image* mover = image("mover", {50, 150}, {120, 120}, {}, {1, 0.5f, 0, 0.6f});

        // Runs as a task inside window.Run(), so each co_await lets real frames pass between the
        // steps. The captured references stay valid because Run() returns before this block ends.
        auto scenario = [&]() -> Engine::Task {
            co_await Velqua::Test::WindowFrames(3);
            // ASSERT macros use a plain return, which a coroutine does not allow, so the failure
            // is added by hand. Quitting here ends Run() at once instead of leaving it to the
            // guard's thirty seconds.
            if (!window.drawsInSoftware()) {
                ADD_FAILURE() << "the window does not draw in software";
                Engine::Application::Quit();
                co_return;
            }
            // A move of 40 each way is less than the mover's side of 120, so its old and new
            // places overlap and together span 160 by 160 canvas units. Both must be redrawn, the
            // old one to uncover what was behind it.
            mover->transform().SetAnchoredPosition({90, 110});
            co_await Velqua::Test::WindowFrames(2);
            const auto& frame = window.renderer().lastFrame();
            EXPECT_FALSE(frame.whole) << "a small move is drawn where it happened";
            EXPECT_GT(frame.rects, 0);
            // The limit is half the window's pixels: 259200 when it renders at 540 by 960.
            EXPECT_LT(frame.pixels, static_cast<long>(window.renderWidth()) * window.renderHeight() / 2);
            EXPECT_GT(frame.own, 0) << "the window's surface is blended onto by our own loops";
            // Copied before the switches below change how frames are drawn.
            const std::vector<uint32_t> changed = WindowPixels(window);

            // Drawn whole again, by SDL's blitter alone.
            window.renderer().SetRedrawChangesOnly(false);
            window.renderer().SetOwnBlits(false);
            // Nothing in the scene has changed since the copy, so a new drawing has to be asked
            // for.
            Engine::World::MarkVisualChange();
            co_await Velqua::Test::WindowFrames(2);
            EXPECT_TRUE(window.renderer().lastFrame().whole);
            const std::vector<uint32_t> whole = WindowPixels(window);
            // Had neither copy found a surface, both would be empty and the comparison below would
            // report no difference.
            EXPECT_FALSE(whole.empty());
            EXPECT_EQ(Differences(changed, whole), 0);
            Engine::Application::Quit();
        };
        // Has to be in the world before Run() starts, as the scenario is what ends the loop.
        Engine::GameObject::Create("Scenario")->AddComponent<Velqua::Test::WindowScenario>(scenario);
        EXPECT_EQ(window.Run(), 0);
    }
    Engine::World::Reset();
    Engine::Screen::Reset();
    Engine::Application::Reset();
}

#else
// Carries the same name as the real test, so it is listed as skipped in a build without the
// window.
TEST(WindowRedraw, ASoftwareWindowDrawsOnlyWhatChangedAndLeavesTheWholeRedrawsPixels) {
    GTEST_SKIP() << "built without the window backend";
}
#endif
