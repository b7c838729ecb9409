// Equality and hashing of effect values, for maps keyed by effect.
#pragma once

#include <cstddef>
#include <functional>

#include "game/sound/E_SFX.h"

namespace Velqua {

struct SFXCompareKey {
    bool operator()(E_SFX x, E_SFX y) const { return x == y; }
    size_t operator()(E_SFX x) const { return std::hash<int>{}(static_cast<int>(x)); }
};

}  // namespace Velqua
