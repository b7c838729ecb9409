// The health popup, opened from the health gauge of the pot. Its commands are in its template.
#pragma once

#include "game/screens/StatPopup.h"

namespace Velqua {

class PopupHealth : public StatPopup {};

}  // namespace Velqua
