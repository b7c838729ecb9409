// The fullness popup, opened from the fullness gauge of the pot. Its commands are in its template.
#pragma once

#include "game/screens/StatPopup.h"

namespace Velqua {

class PopupFullness : public StatPopup {};

}  // namespace Velqua
