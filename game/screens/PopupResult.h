// The end of a growing cycle: the height the harvested cat reached, a mark when it beats
// the best of that cat, and its coin value. Closing it (only by its button, and not in
// its first second) sends the coins flying to the counter, clears the pot's record and
// lets the pot ask for the next seed.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/AbstractPopup.h"

namespace Velqua {

class PopupResult : public AbstractPopup {
public:
    void VelqAwake() override;
    void Show() override;
    // The payout and the reset belong to this hide only: the back key does nothing and an
    // immediate hide (HideAll) pays nothing.
    void Hide() override;
    void AndroidBackButton() override {}
    void OnClickClose();
    bool isClose() const { return _isClose; }

    // Scene references.
    Engine::Button* _btnClose = nullptr;
    Engine::Text* _txtRecord = nullptr;
    Engine::Text* _txtCoin = nullptr;
    Engine::GameObject* _goNewRecord = nullptr;
    Engine::GameObject* _transCoinIcon = nullptr;

private:
    Engine::Task CloseGuardRoutine();
    bool _isClose = false;
    Engine::TaskHandle _guard;
};

}  // namespace Velqua
