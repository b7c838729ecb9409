// The how-to book on how upgrades work: the tree's spawn interval and the three pieces of equipment. Its
// pages are in its template; it behaves as every book.
#pragma once

#include "game/screens/PopupTutoBook.h"

namespace Velqua {

class PopupTutoUpgrade : public PopupTutoBook {};

}  // namespace Velqua
