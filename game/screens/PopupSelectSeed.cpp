/*
 * Starts a growing cycle from one of two buttons. The free one sets the seed and closes at once;
 * the advert one does both only when the reward callback arrives. Either way SetSeed writes the
 * record first and then tells the pot's flower.
 */
#include "game/screens/PopupSelectSeed.h"

#include "game/garden/CatFlower.h"
#include "game/garden/FarmFlowerPot.h"
#include "game/garden/Lobby.h"
#include "game/save/UserData.h"
#include "game/services/ADMobManager.h"
#include "game/shell/GameConfig.h"
#include "game/sound/SoundManager.h"

namespace Velqua {

void PopupSelectSeed::VelqAwake() {
    if (_btnFree) _btnFree->onClick.AddListener([this] { OnClickFree(); });
    if (_btnAd) _btnAd->onClick.AddListener([this] { OnClickAd(); });
}

void PopupSelectSeed::OnClickFree() {
    SoundManager::Instance()->sfx()->Play(E_SFX::button);
    SetSeed(GameConfig::SEED_01);
    Hide();
}

void PopupSelectSeed::OnClickAd() {
    // The advert may outlast this popup, so the callback holds a handle and does nothing once the
    // popup is gone.
    Engine::Handle<PopupSelectSeed> self(this);
    ADMobManager::Instance().ShowRewardAD(
        0,
        [self] {
            if (PopupSelectSeed* p = self.Get()) p->OnRewardAD();
        },
        nullptr, nullptr);
}

void PopupSelectSeed::OnRewardAD() {
    SetSeed(GameConfig::SEED_02);
    Hide();
}

void PopupSelectSeed::SetSeed(const std::string& seed) {
    CommonData& data = UserData::Record();
    data.SetSeed(seed);
    data.SetGrowStepTimer(0);
    Lobby* lobby = Lobby::InstanceIfExists();
    if (lobby && lobby->FarmFlowerPot() && lobby->FarmFlowerPot()->CatFlower())
        lobby->FarmFlowerPot()->CatFlower()->ChangeSeed();
}

}  // namespace Velqua
