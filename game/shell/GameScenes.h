// Registers the game's two scenes: "Container" (the whole game: root, cameras, canvas,
// title screen, lobby area, shell) and "Reconnect" (only loads "Container" again).
#pragma once

namespace Velqua {

struct GameScenes {
    static void Register();
};

}  // namespace Velqua
