#include "app/sim/SimIO.h"

namespace Velqua {

// Drawing and pointer input arrive with the headless renderer; until then the driver
// reports those commands as unavailable.
SimIO MakeHeadlessSimIO() { return SimIO{}; }

}  // namespace Velqua
