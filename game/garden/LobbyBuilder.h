// Builds the game screen: the lobby with the pot view, the coin tree view and the HUD
// (the coin counter and the bar of buttons) drawn over both.
#pragma once

#include "engine/scene/GameObject.h"
#include "game/garden/Lobby.h"

namespace Velqua::LobbyBuilder {

// The object "Lobby", filling the lobby's rectangle.
Lobby* Build(Engine::GameObject* rtLobby);

}  // namespace Velqua::LobbyBuilder
