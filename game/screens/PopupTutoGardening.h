// The how-to book on how the garden works: harvesting the coin tree and growing the pot cat. Its pages are in
// its template; it behaves as every book.
#pragma once

#include "game/screens/PopupTutoBook.h"

namespace Velqua {

class PopupTutoGardening : public PopupTutoBook {};

}  // namespace Velqua
