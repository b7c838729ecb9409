/*
 * Drives the garden screen from button clicks, a one-second check routine and a queue of notice
 * popups. VelqAwake wires the buttons, the coin counter and the landing point of flying coins;
 * Initialize then prepares both views and starts the routine on VelqSDK, so Term has to stop it
 * there. Each pass works on the player record: CheckSeed turns a ripe seed into a cat,
 * CheckGrowCat moves that cat on and refreshes the advert buttons. Notices enter through
 * AddAlarmPopup, wait for IsQuietForAlarm and follow one another through RecheckAlarmPopup.
 * Callbacks given to popups, adverts and the store hold a Handle, since they can outlive the
 * lobby.
 */
#include "game/garden/Lobby.h"

#include "engine/time/Clock.h"
#include "engine/util/CompositeFormat.h"
#include "engine/util/Random.h"
#include "game/effects/EffectCoinCollect.h"
#include "game/effects/EffectManager.h"
#include "game/garden/CatFlower.h"
#include "game/garden/Farm.h"
#include "game/garden/FarmFlowerPot.h"
#include "game/garden/HarvestDragger.h"
#include "game/garden/Tree.h"
#include "game/garden/TutorialManager.h"
#include "game/save/PlayerPrefsManager.h"
#include "game/save/RecordTables.h"
#include "game/save/UserData.h"
#include "game/screens/PopupBooster.h"
#include "game/screens/PopupCatBook.h"
#include "game/screens/PopupFood.h"
#include "game/screens/PopupMedalGet.h"
#include "game/screens/PopupNewFind.h"
#include "game/screens/PopupSetting.h"
#include "game/screens/PopupShop.h"
#include "game/screens/PopupUnlockEquipment.h"
#include "game/screens/PopupUpgrade.h"
#include "game/services/ADMobManager.h"
#include "game/services/InAppPurchaser.h"
#include "game/services/PurchaseGrant.h"
#include "game/shell/Debug.h"
#include "game/shell/VelqSDK.h"
#include "game/shell/YieldInstructionCache.h"
#include "game/sound/SoundManager.h"
#include "game/tables/TableManager.h"
#include "game/timers/TimerManager.h"
#include "game/ui/LocalText.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

namespace {

// A missing reference is skipped, here and in Connect, so a scene that sets only some of the
// objects still works.
void SetActive(Engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void Connect(Engine::Button* button, std::function<void()> action) {
    if (button) button->onClick.AddListener(std::move(action));
}

}  // namespace

void Lobby::VelqAwake() {
    SceneBase<Lobby>::VelqAwake();
    Connect(_buttonBooster, [this] { OnClickBooster(); });
    Connect(_buttonUpgrade, [this] { OnClickUpgrade(); });
    Connect(_buttonFood, [this] { OnClickFood(); });
    Connect(_buttonCollection, [this] { OnClickCollection(); });
    Connect(_btnCoinPlus, [this] { OnClickCoinPlus(); });
    Connect(_buttonAD, [this] { OnClickAD(); });
    Connect(_buttonSetting, [this] { OnClickSetting(); });
    _queueAlarmPopup.clear();
    SetActive(_goFoodTutoArrow, false);
    // Coins change in many places; the counter follows every change.
    CommonData::SetCoinChangedListener([] {
        if (Lobby* lobby = Lobby::InstanceIfExists()) lobby->SetNyangCoinText();
    });
    // Flying coins land on the counter's icon.
    Engine::Handle<Lobby> self(this);
    // The handle is resolved at each call: once the lobby is gone the answer is the zero vector
    // instead of a read through a dead pointer.
    EffectManager::Instance()->common()->nyangCoinPosition = [self] {
        Lobby* lobby = self.Get();
        return lobby ? lobby->nyangCoinPosition() : Engine::Vector3{};
    };
}

// Lets go of what would outlive the lobby: the check routine runs on VelqSDK but uses this
// object's members, and the coin listener is static.
void Lobby::Term() {
    if (VelqSDK* sdk = VelqSDK::InstanceIfExists()) sdk->StopRoutine(_checkTask);
    CommonData::SetCoinChangedListener(nullptr);
}

// Needs the builder's references in place. Both views are initialized, but the player starts at
// the pot, with the tree hidden.
void Lobby::Initialize() {
    _bInitilize = true;
    if (_farm) {
        _farm->Initialize();
        _farm->Hide();
    }
    if (_farmFlowerPot) {
        _farmFlowerPot->Initialize();
        _farmFlowerPot->Show();
    }
    SetNyangCoinText();
    // The tree's advert button starts with its caption; during the seed stage the check
    // leaves it as it is, and a first garden is planted from a seed.
    SetTreeAdvertButton(Engine::DeviceClock::Now());
    // The rewarded advert starts loading now: asked for only on the first show, it could
    // never be ready for the player's first request.
    ADMobManager::Instance().CreateList();
    SetAlarmBadges();
    VelqSDK* sdk = VelqSDK::Instance();
    // Stopping the earlier routine first keeps a second Initialize from leaving two checks running
    // side by side.
    sdk->StopRoutine(_checkTask);
    _checkTask = sdk->StartRoutine(CheckRoutine());
}

// The first pass runs before the first wait. The seed comes before the cat, so a cat that sprouts
// in a pass is already seen by CheckGrowCat in the same pass.
Engine::Task Lobby::CheckRoutine() {
    while (true) {
        CheckSeed();
        CheckGrowCat();
        if (_farmFlowerPot) _farmFlowerPot->CheckRoutine();
        co_await YieldInstructionCache::WaitForSeconds(1.0f);
    }
}

// Turns a seed whose timer has run out into a cat. The id selects a prefix, and the prefix with a
// number appended names the config rows: SEED-01 reads FreeSeedChance1 and FreeSeedChance2. An
// unknown id sets no cat, yet the rest of the step still runs and the seed is used up.
void Lobby::CheckSeed() {
    CommonData& data = UserData::Record();
    const std::string seed = data.SeedId();
    if (seed.empty() || Engine::DeviceClock::Now() < data.GrowStepTimer()) return;

    const char* prefix = seed == "SEED-01" ? "FreeSeedChance" : seed == "SEED-02" ? "AdSeedChance" : nullptr;
    if (prefix) {
        std::string key(prefix);
        std::optional<int> chance1 = RecordTables::Config(key + "1");
        std::optional<int> chance2 = RecordTables::Config(key + "2");
        // The third chance is what is left over; its row is read but not used.
        (void)RecordTables::Config(key + "3");
        // The upper bound is exclusive, which gives 1 to 100. A missing row counts as chance 0, so
        // with both rows missing the draw falls through to OWO-03.
        int draw = Engine::Random::Range(1, 101);
        data.SetGrowCat(PickSeedCat(draw, chance1.value_or(0), chance2.value_or(0)));
    } else {
        Debug::LogWarning("Lobby: unknown seed [" + seed + "]; no cat is set");
    }
    data.SetGrowStepTimer(1);
    if (_farmFlowerPot && _farmFlowerPot->CatFlower()) _farmFlowerPot->CatFlower()->ChangeCatFlower();
    // Clearing the seed ends the sprouting: the next pass stops at the empty id instead of drawing
    // a second cat.
    data.SetSeed(std::string());
}

// Lays the chances end to end over the draw. With 60 and 30, draws 1 to 60 give OWO-01, 61 to 90
// give OWO-02 and 91 to 100 give OWO-03. If the two add up to 100 or more, the third cat cannot
// come up.
std::string Lobby::PickSeedCat(int draw, int chance1, int chance2) {
    if (draw <= chance1) return "OWO-01";
    if (draw <= chance1 + chance2) return "OWO-02";
    return "OWO-03";
}

void Lobby::CheckGrowCat() {
    CommonData& data = UserData::Record();
    if (data.CatId().empty()) return;
    Engine::DateTime now = Engine::DeviceClock::Now();

    // The buttons are refreshed ahead of the growth test, because that test returns early while
    // the cat waits or has passed step 2, and the countdown has to go on meanwhile.
    SetTreeAdvertButton(now);
    if (_farmFlowerPot) _farmFlowerPot->AdButtonInteractable(now > data.growStepAdTime);

    if (data.GrowStep() > 2 || now < data.GrowStepTimer()) return;
    // The next cat depends on the present one and on the total from GetAllAmount. Without a table
    // or a matching row the record stays untouched, so the next pass simply asks again.
    float score = data.CatFlowerGrowData().GetAllAmount();
    TableManager* tables = TableManager::InstanceIfExists();
    const Table_Cat_PotRow* next =
        tables && tables->GetCat_Pot() ? tables->GetCat_Pot()->GetNextCats(data.CatId(), score) : nullptr;
    if (!next) return;

    SoundManager::Instance()->sfx()->Play(E_SFX::sfx_growup);
    SoundManager::Instance()->sfx()->Play(E_SFX::sfx_growup_sound);
    data.SetGrowCat(next->id);
    data.SetGrowStepTimer(data.GrowStep() + 1);
    // The step is read again after the setters. At step 3 the test above ends later passes early,
    // so the best height is recorded on the pass that gets there.
    if (data.GrowStep() == 3 && _farmFlowerPot) _farmFlowerPot->SetBestTall();
    if (_farmFlowerPot && _farmFlowerPot->CatFlower()) _farmFlowerPot->CatFlower()->ChangeCatFlower();
}

// The comparison is strict: at the exact end time the button is still locked, and a later check
// frees it. The caption counts down because CheckGrowCat calls this once a second.
void Lobby::SetTreeAdvertButton(Engine::DateTime now) {
    const CommonData& data = UserData::Record();
    if (now > data.coinTreeAdTime) {
        if (_buttonAD) _buttonAD->SetInteractable(true);
        if (_txtAdCoolTime) _txtAdCoolTime->SetText(LocalText::Get("Free"));
    } else {
        if (_buttonAD) _buttonAD->SetInteractable(false);
        if (_txtAdCoolTime)
            _txtAdCoolTime->SetText(TimerManager::GetRemainMMSS((data.coinTreeAdTime - now).TotalSeconds()));
    }
}

void Lobby::SetNyangCoinText() {
    if (!_textNyangCoin) return;
    // The n0 format groups the thousands and drops decimals: 12345 reads 12,345.
    _textNyangCoin->SetText(Engine::CompositeFormat("{0:n0}", {UserData::Record().nyangCoin()}));
}

void Lobby::OnPurchaseIAP(const std::string& productId) {
    // A purchase the store delivers at start-up was paid for: its goods are given now.
    PurchaseGrant::GrantOwed(productId);
}

// Hands a bought booster to the tree. Without a tree, or with a key other than these three,
// nothing happens; BoosterRare also needs its item row, which supplies the value passed on.
void Lobby::OnPurchaseCoin(const std::string& key) {
    Tree* tree = _farm ? _farm->tree() : nullptr;
    if (!tree) return;
    if (key == "BoosterRare") {
        TableManager* tables = TableManager::InstanceIfExists();
        const Table_ItemRow* row = tables ? tables->GetItemRow("BoosterRare") : nullptr;
        if (!row) {
            Debug::LogError("Lobby: no item row [BoosterRare]");
            return;
        }
        tree->SpawnRareByIAPBooster(row->value, false);
    } else if (key == "BoosterSpeed") {
        tree->BlossomImmediately();
    } else if (key == "BoosterLife") {
        tree->RecoveryAllWitherCatFlower(false);
    }
}

// Fills the coin tree and starts the advert's cool-down. Slots that are already spawned keep their
// state. The button is locked here at once, while its caption follows with the next check.
void Lobby::OnRewardAD() {
    CommonData& data = UserData::Record();
    for (CatFlowerData& slot : data.catFlowerDataList())
        if (!slot.spawned) slot.Spawn();
    if (_farm && _farm->tree()) _farm->tree()->SpawnAll();
    if (_buttonAD) _buttonAD->SetInteractable(false);
    TableManager* tables = TableManager::InstanceIfExists();
    const Table_BoosterRow* row = tables ? tables->GetBoosterRow("CoinUp") : nullptr;
    if (!row) Debug::LogError("Lobby: no booster row [CoinUp]; the advert button is free again at once");
    // The cool-down is kept in minutes: a cooltime of 30 puts the end 1800 seconds from now.
    // Without a row the end is the present moment, so a later check frees the button.
    data.coinTreeAdTime = Engine::DeviceClock::Now().AddSeconds(row ? row->cooltime * 60.0 : 0.0);
}

void Lobby::OnClickBooster() {
    SoundManager::Instance()->sfx()->Play(E_SFX::button);
    // The booster screen opens once the store is ready.
    Engine::Handle<Lobby> self(this);
    InAppPurchaser::Instance()->Initialize([] { PopupManager::Instance()->Show<PopupBooster>(); },
                                           [self](const std::string& productId) {
                                               if (Lobby* lobby = self.Get()) lobby->OnPurchaseIAP(productId);
                                           },
                                           true);
}

// Opening the screen settles its badge: the dot is hidden and the stored flag goes to 0, otherwise
// SetAlarmBadges would show it again at the next Initialize. OnClickCollection does the same with
// its own flag.
void Lobby::OnClickUpgrade() {
    SoundManager::Instance()->sfx()->Play(E_SFX::button);
    PopupManager::Instance()->Show<PopupUpgrade>();
    SetActive(_goAlarmUpgradeInButton, false);
    PlayerPrefsManager::SetInt("auib", 0);
    TutorialManager::CheckAndExecute(TutorialManager::E_Type::UPGRADE_UI);
}

void Lobby::OnClickFood() {
    SoundManager::Instance()->sfx()->Play(E_SFX::button);
    PopupManager::Instance()->Show<PopupFood>();
    SetActive(_goFoodTutoArrow, false);
    TutorialManager::CheckAndExecute(TutorialManager::E_Type::FOOD_ARROW);
}

void Lobby::OnClickCollection() {
    SoundManager::Instance()->sfx()->Play(E_SFX::button);
    PopupManager::Instance()->Show<PopupCatBook>();
    SetActive(_goAlarmCatBookInButton, false);
    PlayerPrefsManager::SetInt("acbib", 0);
    TutorialManager::CheckAndExecute(TutorialManager::E_Type::CAT_BOOK_UI);
}

void Lobby::OnClickCoinPlus() {
    SoundManager::Instance()->sfx()->Play(E_SFX::button);
    PopupManager::Instance()->Show<PopupShop>();
}

void Lobby::OnClickSetting() {
    SoundManager::Instance()->sfx()->Play(E_SFX::button);
    PopupManager::Instance()->Show<PopupSetting>();
}

// Asks before showing the advert. Cancelling has no action attached, and the reward hangs on the
// advert's callback, not on the press of OK.
void Lobby::OnClickAD() {
    SoundManager::Instance()->sfx()->Play(E_SFX::button);
    PopupCommon* dialog = PopupManager::Instance()->Show<PopupCommon>();
    if (!dialog) return;
    Engine::Handle<Lobby> self(this);
    dialog->SetTitleWithId("BoosterAD")
        ->SetTextWithId("AD_Info")
        ->Set(PopupCommon::E_Button::CANCEL_OK, nullptr, [self] {
            ADMobManager::Instance().ShowRewardAD(
                0,
                [self] {
                    if (Lobby* lobby = self.Get()) lobby->OnRewardAD();
                },
                nullptr, nullptr);
        });
}

void Lobby::SetActiveFoodTutoArrow() {
    SetActive(_goFoodTutoArrow, true);
}

void Lobby::SetAlarmBadges() {
    SetActive(_goAlarmUpgradeInButton, PlayerPrefsManager::GetInt("auib", 0) == 1);
    SetActive(_goAlarmCatBookInButton, PlayerPrefsManager::GetInt("acbib", 0) == 1);
}

// Shows the first queued notice. The handle is reset first, so with an empty queue nothing counts
// as on screen and AddAlarmPopup can start a new wait. The entry leaves the queue before it is
// shown, so one that cannot be shown is dropped rather than tried again and again.
void Lobby::ShowAlarmPopup() {
    _currentAlarmPopup.Reset();
    if (_queueAlarmPopup.empty()) return;
    SequenceAlarmParam param = _queueAlarmPopup.front();
    _queueAlarmPopup.pop_front();
    PopupManager* popups = PopupManager::Instance();
    AlarmSequencePopup* popup = nullptr;
    if (param.popupName == "PopupMedalGet") {
        PopupMedalGet* medal = popups->Show<PopupMedalGet>();
        if (medal) medal->SetMedal(param.additioalIndex);
        popup = medal;
    } else if (param.popupName == "PopupNewFind") {
        popup = popups->Show<PopupNewFind>();
    } else if (param.popupName == "PopupUnlockEquipment") {
        popup = popups->Show<PopupUnlockEquipment>();
    } else {
        Debug::LogError("Lobby: no notice popup [" + param.popupName + "]");
    }
    if (!popup) {
        // Nothing shows for this entry; the next one still gets its turn.
        RecheckAlarmPopup();
        return;
    }
    popup->SetData(param.strCatId);
    Engine::Handle<Lobby> self(this);
    // Closing the notice is what keeps the queue moving. This runs for the last one too, and the
    // ShowAlarmPopup that follows then clears the handle.
    popup->delegateOnHide = [self] {
        if (Lobby* lobby = self.Get()) lobby->RecheckAlarmPopup();
    };
    _currentAlarmPopup.Reset(popup);
}

// Replaces a wait that is still pending, so two waits cannot each open a notice.
void Lobby::RecheckAlarmPopup() {
    StopCoroutine(_alarmWait);
    _alarmWait = StartCoroutine(RecheckRoutine());
}

Engine::Task Lobby::RecheckRoutine() {
    // Even when the garden is already quiet, the next notice opens a frame later, outside the
    // callback of the one that is closing.
    co_await Engine::NextFrame{};
    // What makes it quiet (coins landing, a drag ending, a dialog closing) happens inside
    // frames: the wait looks then, and keeps no frames running while a notice waits.
    co_await Engine::WaitUntilPassive([this] { return IsQuietForAlarm(); });
    // Cleared before the call, because ShowAlarmPopup can reach RecheckAlarmPopup, which stops
    // whatever _alarmWait holds: that would be this very routine.
    _alarmWait = {};
    ShowAlarmPopup();
}

void Lobby::AddAlarmPopup(SequenceAlarmParam param) {
    _queueAlarmPopup.push_back(std::move(param));
    // A notice on screen calls for the next one when it closes; a wait already running
    // will take this one too.
    if (_currentAlarmPopup.Get() || _alarmWait.isRunning()) return;
    _alarmWait = StartCoroutine(WaitQuietRoutine());
}

Engine::Task Lobby::WaitQuietRoutine() {
    co_await Engine::WaitUntilPassive([this] { return IsQuietForAlarm(); });
    _alarmWait = {};
    // ShowAlarmPopup is public and may have run during the wait. A notice already open keeps its
    // place, and its closing brings up the rest.
    if (!_currentAlarmPopup.Get()) ShowAlarmPopup();
}

// The tests run from coins to drag to dialog, and the first that fails ends the check. A missing
// farm, dragger or popup manager counts as quiet, so it cannot hold the queue up.
bool Lobby::IsQuietForAlarm() const {
    // Coins land on the counter 1.6 s after their harvest; the notice waits for the last.
    if (EffectCoinCollect::pendingCoins() > 0) return false;
    const HarvestDragger* dragger = _farm ? _farm->_harvestDragger : nullptr;
    if (dragger && dragger->isDragging()) return false;
    // The common dialog goes first: the welcome back after an absence, a question asked.
    PopupManager* popups = PopupManager::InstanceIfExists();
    return !(popups && popups->IsShow<PopupCommon>());
}

}  // namespace Velqua
