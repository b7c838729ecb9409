// A decoration of the coin-tree view that the scene places and may move; it carries no
// behaviour of its own beyond what every transform view has.
#pragma once

#include "game/shell/DisplayBehaviour.h"

namespace Velqua {

class Gimmick : public TransformBehaviour {};

}  // namespace Velqua
