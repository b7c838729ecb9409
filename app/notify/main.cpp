// velqua-notify TITLE TEXT: shows one reminder on the desktop. The user's service manager
// runs it when a reminder the game scheduled is due, after the game may have closed.
#include <iostream>

#include "engine/services/DesktopNotify.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: velqua-notify TITLE TEXT\n";
        return 2;
    }
    Velqua::Engine::DesktopNotifyResult result = Velqua::Engine::NotifyDesktop(argv[1], argv[2]);
    if (!result.ok) {
        std::cerr << "velqua-notify: " << result.error << "\n";
        return 1;
    }
    return 0;
}
