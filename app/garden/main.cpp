// velqua-garden: the game in a window.
#include <iostream>

#include "app/common/GameHost.h"
#include "backends/sdl/GameWindow.h"

int main(int argc, char** argv) {
    (void)argc;
    Velqua::Engine::Backend::GameWindow window;
    if (!window.ok()) {
        std::cerr << "velqua-garden: no window could be opened\n";
        return 1;
    }
    Velqua::GameHost host;
    host.Launch(
        {Velqua::GameHost::DefaultDataDir(), Velqua::GameHost::DefaultPackagedDir(argv[0]), nullptr, ""});
    int status = window.Run();
    host.Shutdown();
    return status;
}
