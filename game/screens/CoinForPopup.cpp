/*
 * Formats the saved coin balance with grouped digits into the label, or does nothing without one.
 */
#include "game/screens/CoinForPopup.h"

#include "engine/util/CompositeFormat.h"
#include "game/save/UserData.h"

namespace Velqua {

void CoinForPopup::SetText() {
    if (!_textCoin) return;
    _textCoin->SetText(Engine::CompositeFormat("{0:n0}", {UserData::Record().nyangCoin()}));
}

}  // namespace Velqua
