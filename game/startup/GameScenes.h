// Registers the game's two scenes: "Container" (the whole game: root, cameras, canvas,
// title screen, lobby area, shell) and "Reconnect" (only loads "Container" again).
#pragma once

namespace Velqua {

struct GameScenes {
    // Also registers every object template (below), and points the rooms below start-up
    // at the running root (its UI camera, lobby area and title screen) and the string table.
    static void Register();
    // Puts the game's object templates in the resource manager's built-in list, each room's
    // own: the common dialogs, the game screens' popups and the coin-tree fruit. Safe to call
    // again.
    static void RegisterTemplates();
};

}  // namespace Velqua
