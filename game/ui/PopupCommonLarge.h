// The common dialog on a larger window, for messages too long for the normal one.
#pragma once

#include "game/ui/PopupCommon.h"

namespace Velqua {

class PopupCommonLarge : public PopupCommon {};

}  // namespace Velqua
