// Connects the driver to the headless backend's drawing and pointer input.
#pragma once

#include "app/sim/SimDriver.h"

namespace Velqua {

SimIO MakeHeadlessSimIO();

}  // namespace Velqua
