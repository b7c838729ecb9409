// The real window on a display (Xvfb in the suite): the game's cameras fit the window,
// the frame is drawn at the resolution the game asks for, and mouse clicks land on the
// design after a resize. Without a display the test skips.
#include <gtest/gtest.h>

#include <cstdlib>

#if VELQUA_HAS_WINDOW
#include <SDL2/SDL.h>

#include <functional>
#include <utility>

#include "backends/sdl/GameWindow.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "game/shell/DynamicScreen.h"
#include "game/shell/SetupResolution.h"
#include "game/startup/InitScreenBuilder.h"
#include "tests/window/WindowScenario.h"

using namespace Velqua;
using Engine::Backend::GameWindow;

namespace {

// Queues a left press and then its release at p, given in the window's coordinates and cut to
// whole pixels. Nothing is clicked yet when this returns: the events wait in SDL's queue, so the
// caller has to let frames pass before checking the result.
void Click(GameWindow& window, Engine::Vector2 p) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window.window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(p.x);
        e.button.y = static_cast<int>(p.y);
        SDL_PushEvent(&e);
    }
}

// Where a design point shows in the window's own coordinates.
Engine::Vector2 WindowPointOf(GameWindow& window, Engine::Vector2 design) {
    // The frame may be drawn at another resolution than the window's, so the renderer's output
    // point is scaled by window size over render size. With a frame half as wide as the window,
    // output x 100 is window x 200.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window.window(), &ww, &wh);
    Engine::Vector2 r = window.renderer().DesignToOutput(design);
    return {r.x * ww / window.renderWidth(), r.y * wh / window.renderHeight()};
}

}  // namespace

// Builds a small scene with one button along the top edge, then hands control to window.Run(). The
// checks are in a coroutine that runs inside that loop, so real frames and events pass between its
// steps.
TEST(GameWindowFit, TheWindowFitsTheDesignDrawsAtTheAskedSizeAndTakesClicksAfterAResize) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    Engine::World::Reset();
    Engine::Application::Reset();
    Engine::Screen::Reset();
    Engine::Backend::WindowOptions options;
    options.width = 540;
    options.height = 1200;
    options.software = true;
    {
        // The inner scope destroys the window before the shared engine state is reset at the end.
        GameWindow window(options);
        if (!window.ok()) GTEST_SKIP() << "no window could be opened";

        Engine::GameObject* root = Engine::GameObject::Create("Container");
        root->AddComponent<SetupResolution>();
        auto* ui = static_cast<Engine::Camera*>(BuildUICamera(root));
        Engine::GameObject* canvas = Engine::Canvas::Create("Canvas")->gameObject();
        Engine::GameObject* top = Engine::GameObject::CreateRect("top", canvas, {1080, 80});
        // The bar is 80 tall and centred 40 below the top edge, so the design point {540, 40},
        // counted from the top left, is its middle.
        top->transform().SetAnchoredPosition({0, 960 - 40});
        top->AddComponent<Engine::Image>()->SetColor({0, 0, 1, 1});
        int clicks = 0;
        top->AddComponent<Engine::Button>()->onClick.AddListener([&clicks] { ++clicks; });

        // Captures by reference, which works because the locals it uses outlive window.Run().
        auto scenario = [&]() -> Engine::Task {
            co_await Velqua::Test::WindowFrames(3);
            int ww = 0, wh = 0;
            // Reads the real size instead of assuming 540 x 1200, since a window manager may grant
            // another one.
            SDL_GetWindowSize(window.window(), &ww, &wh);
            EXPECT_EQ(Engine::Screen::outputWidth(), ww);
            EXPECT_EQ(Engine::Screen::outputHeight(), wh);
            SetupResolution::Size asked = SetupResolution::RenderSize(ww, wh);
            EXPECT_EQ(window.renderWidth(), asked.width);
            EXPECT_EQ(window.renderHeight(), asked.height);
            EXPECT_FLOAT_EQ(ui->orthographicSize(), DynamicScreen::OrthographicSize(ww, wh, 1));
            Click(window, WindowPointOf(window, {540, 40}));
            co_await Velqua::Test::WindowFrames(3);
            EXPECT_EQ(clicks, 1) << "a click on the top button of a " << ww << " x " << wh << " window";

            SDL_SetWindowSize(window.window(), 800, 960);
            // A resize takes effect some time after the request, so this waits for it, but for no
            // more than 120 frames.
            for (int i = 0; i < 120 && Engine::Screen::outputWidth() != 800; ++i)
                co_await Engine::NextFrame{};
            // gtest's ASSERT macros use a plain return, which a coroutine cannot contain, so the
            // failure is added by hand. Quit comes first because Run() would otherwise keep going
            // after the scenario has ended.
            if (Engine::Screen::outputWidth() != 800) {
                ADD_FAILURE() << "the window was not resized";
                Engine::Application::Quit();
                co_return;
            }
            co_await Velqua::Test::WindowFrames(2);
            EXPECT_EQ(window.renderWidth(), 800);
            EXPECT_EQ(window.renderHeight(), 960);
            // Half the design's height of 1920. At 960 px tall the design is drawn at half size,
            // 540 px wide, which leaves a bar of (800 - 540) / 2 = 130 px on each side.
            EXPECT_FLOAT_EQ(ui->orthographicSize(), 960);
            EXPECT_TRUE(ui->enabled());
            // The same design point now falls at 130 + 270 = 400 across and 20 down.
            Click(window, WindowPointOf(window, {540, 40}));
            co_await Velqua::Test::WindowFrames(3);
            EXPECT_EQ(clicks, 2) << "a click on the top button after the resize";
            // The side bars of a wide window hold nothing to press.
            Click(window, {20, 20});
            co_await Velqua::Test::WindowFrames(3);
            // {20, 20} is level with the button but inside the 130 px bar, so the count must stay
            // at 2.
            EXPECT_EQ(clicks, 2);
            Engine::Application::Quit();
        };
        // As a component in the world, the scenario moves forward with the frames that Run()
        // drives.
        Engine::GameObject::Create("Scenario")->AddComponent<Velqua::Test::WindowScenario>(scenario);
        EXPECT_EQ(window.Run(), 0);
    }
    Engine::World::Reset();
    Engine::Screen::Reset();
    Engine::Application::Reset();
}

#else
// Keeps the same test name in builds without a window, so the test is reported as skipped and does
// not vanish from the list.
TEST(GameWindowFit, TheWindowFitsTheDesignDrawsAtTheAskedSizeAndTakesClicksAfterAResize) {
    GTEST_SKIP() << "built without the window backend";
}
#endif
