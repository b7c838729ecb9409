// velqua-ui-demo [--shot FILE.png] [--size WxH] [--software] [--seconds N] [--still] [--window-shot FILE.png]
// Shows the sample screen in a window, or with --shot draws it without a display.
// --seconds closes the window after that long, --still stops the once-a-second
// countdown (nothing changes at all), --window-shot saves the window's first frame.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "backends/headless/HeadlessDisplay.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"
#include "tools/ui-demo/SampleScreen.h"
#if VELQUA_HAS_WINDOW
#include "backends/sdl/GameWindow.h"
#endif

using namespace Velqua::Engine;

int main(int argc, char** argv) {
    std::string shot;
    int w = 1080, h = 1920;
    bool software = false;
    double seconds = 0;
    bool still = false;
    std::string windowShot;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--shot" && i + 1 < argc) {
            shot = argv[++i];
        } else if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2) w = 1080, h = 1920;
        } else if (a == "--software") {
            software = true;
        } else if (a == "--still") {
            still = true;
        } else if (a == "--window-shot" && i + 1 < argc) {
            windowShot = argv[++i];
        } else if (a == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: %s [--shot FILE.png] [--size WxH] [--software] [--seconds N] [--still] "
                         "[--window-shot FILE.png]\n",
                         argv[0]);
            return 2;
        }
    }
    auto data = std::filesystem::temp_directory_path() / ("velqua-ui-demo-" + std::to_string(getpid()));
    Velqua::Demo::WriteSampleArt(data.string());
    Application::SetPackagedDataPath(data.string());
    int status = 0;
    if (!shot.empty()) {
        Backend::HeadlessDisplay display(w, h);
        display.Install();
        Velqua::Demo::BuildSampleScreen(false);
        World::Step(1.0 / 60);
        status = display.SavePNG(shot) ? 0 : 1;
    } else {
#if VELQUA_HAS_WINDOW
        Backend::WindowOptions options;
        options.title = "Velqua Garden - UI demo";
        options.software = software;
        Backend::GameWindow window(options);
        if (!window.ok()) {
            status = 1;
        } else {
            Velqua::Demo::BuildSampleScreen(still);
            if (!windowShot.empty()) window.RequestScreenshot(windowShot);
            if (seconds > 0) {
                // Closes by itself, for measuring: as if the window's close box was pressed.
                auto closeWindow = [](Uint32, void*) -> Uint32 {
                    SDL_Event e{};
                    e.type = SDL_QUIT;
                    SDL_PushEvent(&e);
                    return 0;
                };
                SDL_AddTimer(static_cast<Uint32>(seconds * 1000), closeWindow, nullptr);
            }
            status = window.Run();
        }
#else
        std::fprintf(stderr, "built without the window backend: use --shot\n");
        status = 2;
#endif
    }
    World::Reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return status;
}
