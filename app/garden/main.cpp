// velqua-garden: the game in a window.
#include <iostream>

#include "app/common/GameHost.h"

int main(int argc, char** argv) {
    (void)argc;
    std::cerr << "velqua-garden: the window backend is not part of this build yet; use velqua-sim\n";
    (void)argv;
    return 1;
}
