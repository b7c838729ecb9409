// The happiness popup, opened from the happiness gauge of the pot. Its commands are in its template.
#pragma once

#include "game/screens/StatPopup.h"

namespace Velqua {

class PopupHappiness : public StatPopup {};

}  // namespace Velqua
