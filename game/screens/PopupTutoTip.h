// The how-to book on tips: adverts, boosters, food and protections. Its pages are in its template; it behaves
// as every book.
#pragma once

#include "game/screens/PopupTutoBook.h"

namespace Velqua {

class PopupTutoTip : public PopupTutoBook {};

}  // namespace Velqua
