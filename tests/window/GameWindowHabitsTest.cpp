// The window's desktop habits on a display (Xvfb in the suite, no window manager): it opens
// at the size it was closed at with the game's icon, a size asked for wins over that, F11 switches the stored
// full screen choice (and back) while other keys still reach the game, and the size it is closed at is stored
// for the next start. Without a display the test skips.
#include <gtest/gtest.h>

#include <cstdlib>

#if VELQUA_HAS_WINDOW
#include <SDL2/SDL.h>

#include <functional>
#include <utility>

#include "backends/sdl/GameWindow.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/WindowSettings.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Screen.h"
#include "tests/support/TempDir.h"
#include "tests/window/WindowScenario.h"

using namespace Velqua;
using Engine::WindowSettings;
using Engine::Backend::GameWindow;

namespace {

void PressKey(GameWindow& window, SDL_Keycode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(window.window());
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
}

class GameWindowHabits : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
        Engine::World::Reset();
        Engine::Application::Reset();
        Engine::Screen::Reset();
        Engine::Preferences::Open((dir.path() / "prefs.json").string());
    }
    void TearDown() override {
        Engine::Preferences::Close();
        Engine::World::Reset();
        Engine::Screen::Reset();
        Engine::Application::Reset();
    }
    // Runs the window with the scenario; the size the window had when it opened.
    std::pair<int, int> RunWindow(Engine::Backend::WindowOptions options,
                                  std::function<Engine::Task(GameWindow&)> body) {
        options.software = true;
        options.packagedDataPath = std::string(VELQUA_BINARY_DIR) + "/packaged";
        Engine::Application::Reset();
        Engine::World::Reset();
        Engine::LogCapture log(Engine::LogLevel::Warning);
        std::pair<int, int> opened{0, 0};
        GameWindow window(options);
        if (!window.ok()) {
            ADD_FAILURE() << "no window could be opened";
            return opened;
        }
        auto scenario = [&]() -> Engine::Task {
            co_await Velqua::Test::WindowFrames(2);
            SDL_GetWindowSize(window.window(), &opened.first, &opened.second);
            co_await body(window);
            Engine::Application::Quit();
        };
        Engine::GameObject::Create("Scenario")->AddComponent<Velqua::Test::WindowScenario>(scenario);
        EXPECT_EQ(window.Run(), 0);
        Engine::World::Reset();
        for (const std::string& line : log.Texts()) EXPECT_EQ(line.find("icon"), std::string::npos) << line;
        return opened;
    }
    Velqua::Test::TempDir dir;
};

}  // namespace

TEST_F(GameWindowHabits, TheWindowOpensAtItsLastSizeAndStoresTheSizeItIsClosedAt) {
    WindowSettings::SetPlacement({40, 30, 400, 720});
    auto opened = RunWindow({}, [](GameWindow& window) -> Engine::Task {
        SDL_SetWindowSize(window.window(), 360, 640);
        for (int i = 0; i < 120 && Engine::Screen::outputWidth() != 360; ++i) co_await Engine::NextFrame{};
        co_await Velqua::Test::WindowFrames(2);
    });
    EXPECT_EQ(opened, std::make_pair(400, 720));
    auto stored = WindowSettings::placement();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->width, 360);
    EXPECT_EQ(stored->height, 640);

    // A size asked for wins over the stored one.
    Engine::Backend::WindowOptions asked;
    asked.width = 300;
    asked.height = 540;
    opened = RunWindow(asked, [](GameWindow&) -> Engine::Task { co_await Velqua::Test::WindowFrames(1); });
    EXPECT_EQ(opened, std::make_pair(300, 540));
}

TEST_F(GameWindowHabits, F11SwitchesTheStoredFullScreenAndBackAndOtherKeysStillReachTheGame) {
    bool escapeSeen = false;
    RunWindow({}, [&](GameWindow& window) -> Engine::Task {
        EXPECT_FALSE(WindowSettings::fullScreen());
        PressKey(window, SDLK_F11);
        co_await Velqua::Test::WindowFrames(3);
        EXPECT_TRUE(WindowSettings::fullScreen());
        EXPECT_EQ(Engine::Preferences::GetInt(WindowSettings::FULL_SCREEN, -1), 1);
        EXPECT_TRUE(SDL_GetWindowFlags(window.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
        PressKey(window, SDLK_F11);
        co_await Velqua::Test::WindowFrames(3);
        EXPECT_FALSE(WindowSettings::fullScreen());
        EXPECT_FALSE(SDL_GetWindowFlags(window.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
        // The popup's switch is the same choice: the window follows it.
        WindowSettings::SetFullScreen(true);
        co_await Velqua::Test::WindowFrames(3);
        EXPECT_TRUE(SDL_GetWindowFlags(window.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
        WindowSettings::SetFullScreen(false);
        co_await Velqua::Test::WindowFrames(3);
        PressKey(window, SDLK_ESCAPE);
        for (int i = 0; i < 5 && !escapeSeen; ++i) {
            co_await Engine::NextFrame{};
            escapeSeen = Engine::Input::GetKeyDown(Engine::KeyCode::Escape) || escapeSeen;
        }
    });
    EXPECT_TRUE(escapeSeen) << "other keys still reach the game";
}

#else
TEST(GameWindowHabits, TheWindowOpensAtItsLastSizeAndStoresTheSizeItIsClosedAt) {
    GTEST_SKIP() << "built without the window backend";
}
#endif
