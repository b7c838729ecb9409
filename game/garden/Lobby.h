// The controller of the one game screen: it owns the flower pot and the coin tree, the
// bar of buttons and the coin counter shown with them. Once initialized it checks once a
// second whether the seed sprouts, whether the growing cat reaches its next step, and
// whether the advert buttons are free again; it also applies boosters bought with coins
// and works off the queue of notice popups.
#pragma once

#include <deque>
#include <string>

#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"
#include "engine/time/DateTime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/shell/SceneBase.h"
#include "game/ui/AbstractPopup.h"

namespace Velqua {

class Farm;
class FarmFlowerPot;

// One queued notice popup.
struct SequenceAlarmParam {
    SequenceAlarmParam(std::string popupName_, std::string strCatId_, int additioalIndex_)
        : popupName(std::move(popupName_)), strCatId(std::move(strCatId_)), additioalIndex(additioalIndex_) {}
    std::string popupName;
    std::string strCatId;
    int additioalIndex = 0;
};

class Lobby : public SceneBase<Lobby> {
public:
    void VelqAwake() override;
    void Term() override;

    Farm* farm() const { return _farm; }
    Velqua::FarmFlowerPot* FarmFlowerPot() const { return _farmFlowerPot; }
    bool isInitialize() const { return _bInitilize; }
    // Where flying coins land: the coin icon's world position.
    Engine::Vector3 nyangCoinPosition() const {
        return _transCoinIcon ? _transCoinIcon->transform().position() : Engine::Vector3{};
    }

    void Initialize();
    void SetNyangCoinText();
    void OnPurchaseIAP(const std::string& productId);
    void OnPurchaseCoin(const std::string& key);
    void ShowAlarmPopup();
    void RecheckAlarmPopup();
    // Queues a notice popup. The queue is worked off one notice at a time, and only while
    // the garden is quiet (IsQuietForAlarm), so a notice never cuts into a harvest.
    void AddAlarmPopup(SequenceAlarmParam param);
    // No finger dragging over the tree and no coin in the air.
    bool IsQuietForAlarm() const;
    // Shows the upgrade and cat-book badges as the stored flags say.
    void SetAlarmBadges();
    const std::deque<SequenceAlarmParam>& alarmQueue() const { return _queueAlarmPopup; }
    AbstractPopup* currentAlarmPopup() const { return _currentAlarmPopup.Get(); }
    void SetActiveFoodTutoArrow();

    // The once-a-second checks, public so tests can run one pass.
    void CheckSeed();
    void CheckGrowCat();
    // The cat a sprouting seed grows into for a draw of 1 to 100 and the seed's first two
    // chances (percentages); the rest of the range is the third cat.
    static std::string PickSeedCat(int draw, int chance1, int chance2);
    // The coin tree advert's reward.
    void OnRewardAD();
    // The tree's advert button: pressable with "Free" once its cool-down is over, else the
    // time left.
    void SetTreeAdvertButton(Engine::DateTime now);

    // Scene references, set by the lobby's builder.
    Farm* _farm = nullptr;
    Velqua::FarmFlowerPot* _farmFlowerPot = nullptr;
    Engine::Button* _buttonBooster = nullptr;
    Engine::Button* _buttonUpgrade = nullptr;
    Engine::Button* _buttonFood = nullptr;
    Engine::Button* _buttonCollection = nullptr;
    Engine::Button* _buttonSetting = nullptr;
    Engine::Text* _textNyangCoin = nullptr;
    Engine::GameObject* _transCoinIcon = nullptr;
    Engine::Button* _buttonAD = nullptr;
    Engine::Text* _txtAdCoolTime = nullptr;
    Engine::GameObject* _goAlarmUpgradeInButton = nullptr;
    Engine::GameObject* _goAlarmCatBookInButton = nullptr;
    Engine::GameObject* _goFoodTutoArrow = nullptr;
    Engine::Button* _btnCoinPlus = nullptr;

private:
    Engine::Task CheckRoutine();
    Engine::Task RecheckRoutine();
    Engine::Task WaitQuietRoutine();
    void OnClickBooster();
    void OnClickUpgrade();
    void OnClickFood();
    void OnClickCollection();
    void OnClickCoinPlus();
    void OnClickSetting();
    void OnClickAD();

    bool _bInitilize = false;
    std::deque<SequenceAlarmParam> _queueAlarmPopup;
    Engine::Handle<AbstractPopup> _currentAlarmPopup;
    Engine::TaskHandle _checkTask;
    Engine::TaskHandle _alarmWait;
};

}  // namespace Velqua
