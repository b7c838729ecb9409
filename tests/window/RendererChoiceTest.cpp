// Which of SDL's renderers draws the window: the options first, then VELQUA_RENDERER, and an
// automatic choice takes SDL's software renderer when OpenGL could only draw in software.
// Without a display the test skips.
#include <gtest/gtest.h>

#include <cstdlib>

#if VELQUA_HAS_WINDOW
#include <SDL2/SDL.h>

#include <cstring>
#include <string>

#include "backends/sdl/GameWindow.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Screen.h"

using namespace Velqua;
using Engine::Backend::GameWindow;
using Engine::Backend::RendererChoice;

namespace {

// Sets an environment variable for the scope and puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // The old text is copied before the variable is changed, because the pointer from getenv
        // may no longer hold after setenv or unsetenv. A null result is skipped, since a
        // std::string cannot be built from it.
        if (const char* old = std::getenv(name)) _old = old;
        _had = std::getenv(name) != nullptr;
        // Null removes the variable, so a case that leaves it out also runs without a value
        // inherited from the shell.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty _old can mean the variable was empty or was not set at all; _had tells the two
        // apart.
        if (_had)
            setenv(_name, _old.c_str(), 1);
        else
            unsetenv(_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* _name;
    std::string _old;
    bool _had = false;
};

}  // namespace

TEST(GameWindowRenderer, TheOptionsThenTheSettingThenASoftwareOpenGlChooseTheRenderer) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    struct Case {
        const char* what;
        RendererChoice choice;
        bool softwareOption;
        const char* setting;     // VELQUA_RENDERER
        const char* softwareGl;  // LIBGL_ALWAYS_SOFTWARE
        // The expected answer of drawsInSoftware().
        bool software;
    };
    // Rows set sources against each other to show which one wins. The first asks for software in
    // the options while the setting says "accelerated" and expects true; the last turns both
    // round, adds a software OpenGL and expects false.
    const Case cases[] = {
        {"software in the options", RendererChoice::Software, false, "accelerated", nullptr, true},
        {"the old software flag", RendererChoice::Automatic, true, "accelerated", nullptr, true},
        {"software in the setting", RendererChoice::Automatic, false, "software", nullptr, true},
        {"automatic over a software OpenGL", RendererChoice::Automatic, false, nullptr, "1", true},
        {"the setting 'auto' over a software OpenGL", RendererChoice::Automatic, false, "auto", "1", true},
        {"accelerated in the setting, whatever OpenGL is", RendererChoice::Automatic, false, "accelerated",
         "1", false},
        {"accelerated in the options", RendererChoice::Accelerated, false, "software", "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both variables must be set before the window is built. They are put back at the end of
        // each pass, so no case sees the values of the one before.
        ScopedEnv setting("VELQUA_RENDERER", c.setting);
        ScopedEnv gl("LIBGL_ALWAYS_SOFTWARE", c.softwareGl);
        Engine::World::Reset();
        Engine::Application::Reset();
        Engine::Screen::Reset();
        Engine::Backend::WindowOptions options;
        options.width = 270;
        options.height = 480;
        options.renderer = c.choice;
        options.software = c.softwareOption;
        {
            // The inner block destroys the window before the engine's state is reset below.
            GameWindow window(options);
            if (!window.ok()) GTEST_SKIP() << "no window could be opened";
            EXPECT_EQ(window.drawsInSoftware(), c.software);
            SDL_RendererInfo info{};
            ASSERT_EQ(SDL_GetRendererInfo(SDL_GetRenderer(window.window()), &info), 0);
            // The name is compared for software cases only, as an accelerated renderer's name
            // depends on the platform.
            if (c.software) {
                EXPECT_STREQ(info.name, "software");
            }
        }
        Engine::World::Reset();
        Engine::Screen::Reset();
        Engine::Application::Reset();
    }
}

#else
TEST(GameWindowRenderer, TheOptionsThenTheSettingThenASoftwareOpenGlChooseTheRenderer) {
    GTEST_SKIP() << "built without the window backend";
}
#endif
