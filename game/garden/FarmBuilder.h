// Builds the coin-tree view: the object "Farm" filling its parent, with the tree and its
// thirty spawn positions (read from the packaged tree_slots.txt), the harvest dragger over
// the tree, the food display, the equipment, the upgrade panel and the back button. The
// food watcher goes on an object "food" beside the farm, so it keeps watching while the
// farm is hidden. The top-right corner under the lobby's top band (x 800..1040,
// y 200..330) is left free for the lobby's advert button.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace Velqua {

class Farm;

class FarmBuilder {
public:
    // Also registers the fruit template if nobody has yet.
    static Farm* Build(Engine::GameObject* parent);

    // The fruit positions of the tree picture ("x y" a line, slot centres in the picture's
    // pixels, y down). Lines that are not two numbers are logged and left out.
    static std::vector<Engine::Vector2> ReadSlots(const std::string& text);
    // The packaged file's text; none (logged) when it cannot be read.
    static std::optional<std::string> ReadSlotFile();

    // Where the tree picture (1000 x 1200) sits in the view, top-left, y down.
    static constexpr float TREE_X = 40, TREE_Y = 360, TREE_WIDTH = 1000, TREE_HEIGHT = 1200;
};

}  // namespace Velqua
