/*
 * Runs a once-a-second loop that wears the care stats down and redraws their gauges.
 * StartDecreaseTimer hands DecreaseRoutine to the shell, and each DecreasePass reads the
 * protection times from the player record, sends the stats that are due through CheckDecrease and
 * ends in FillAmountIcons, which also tells the listener whether a stat is empty. The stats and
 * their goal times live in the record; this object keeps just its scene references, the listener
 * and the task handle, so OnDestroy has to stop the task.
 */
#include "game/garden/CatFlowerState.h"

#include "engine/util/CompositeFormat.h"
#include "game/save/RecordTables.h"
#include "game/save/UserData.h"
#include "game/screens/PopupFullness.h"
#include "game/screens/PopupHappiness.h"
#include "game/screens/PopupHealth.h"
#include "game/shell/VelqSDK.h"
#include "game/shell/YieldInstructionCache.h"
#include "game/sound/SoundManager.h"
#include "game/timers/TimerManager.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

namespace {

// Zero or a negative remainder hides the countdown, and its text then keeps the last value until
// it runs again. Either reference may be null.
void ShowCountdown(Engine::GameObject* go, Engine::Text* text, double remaining) {
    bool running = remaining > 0;
    if (go) go->SetActive(running);
    if (running && text) text->SetText(TimerManager::GetRemainMMSS(remaining));
}

template <class P>
void OpenStatPopup() {
    SoundManager::PlayButtonSound();
    PopupManager::Instance()->Show<P>();
}

}  // namespace

// The countdowns start hidden so that no placeholder time is seen before the first DecreasePass
// sets them from the record.
void CatFlowerState::OnCreate() {
    if (_goDefendHealthTime) _goDefendHealthTime->SetActive(false);
    if (_goDefendHappinessTime) _goDefendHappinessTime->SetActive(false);
    // The purchase markers show once the drain has looked at the record.
    if (_goIapLong) _goIapLong->SetActive(false);
    if (_goIapSpeed) _goIapSpeed->SetActive(false);
    // Each gauge opens its stat's popup.
    if (_btnHappiness) _btnHappiness->onClick.AddListener([] { OpenStatPopup<PopupHappiness>(); });
    if (_btnFullness) _btnFullness->onClick.AddListener([] { OpenStatPopup<PopupFullness>(); });
    if (_btnHealth) _btnHealth->onClick.AddListener([] { OpenStatPopup<PopupHealth>(); });
}

void CatFlowerState::OnDestroy() {
    // The running task uses this object, so it must not outlive it. InstanceIfExists copes with a
    // shell that is already gone at shutdown.
    if (VelqSDK* sdk = VelqSDK::InstanceIfExists()) sdk->StopRoutine(_decreaseTask);
}

void CatFlowerState::StartDecreaseTimer() {
    FillAmountIcons();
    // The drain runs on the shell so it goes on while the coin tree is shown.
    VelqSDK* sdk = VelqSDK::Instance();
    // A second start replaces the first loop. Otherwise both would run on this object while the
    // handle knew only the later one, and OnDestroy would leave the other going.
    sdk->StopRoutine(_decreaseTask);
    _decreaseTask = sdk->StartRoutine(DecreaseRoutine());
}

Engine::Task CatFlowerState::DecreaseRoutine() {
    // The task outlives nothing: the state's destruction stops it.
    while (true) {
        // The pass comes before the wait, so the first one is not delayed by a second.
        DecreasePass();
        co_await YieldInstructionCache::WaitForSeconds(1.0f);
    }
}

void CatFlowerState::DecreasePass() {
    CommonData& data = UserData::Record();
    CatFlowerGrowData& grow = data.CatFlowerGrowData();
    double defendHealth = grow.GetDefendHealthSeconds(data);
    double defendHappiness = grow.GetDefendHappinessSeconds(data);
    ShowCountdown(_goDefendHealthTime, _txtDefendHealthTime, defendHealth);
    ShowCountdown(_goDefendHappinessTime, _txtDefendHappinessTime, defendHappiness);

    // A stat loses at most one point per pass, however late the pass is. Fullness has no
    // protection; for the other two the goal time is left alone here while protection lasts.
    if (defendHappiness <= 0 && grow.IsEndGoalTime(E_Stat::HAPPINESS))
        CheckDecrease(E_Stat::HAPPINESS, "HappinessSec");
    if (grow.IsEndGoalTime(E_Stat::FULLNESS)) CheckDecrease(E_Stat::FULLNESS, "FoodSec");
    if (defendHealth <= 0 && grow.IsEndGoalTime(E_Stat::HEALTH)) CheckDecrease(E_Stat::HEALTH, "HealthSec");
    // Redrawn after the decreases, so the gauges and the listener get the values of this pass.
    FillAmountIcons();

    if (_goIapLong) _goIapLong->SetActive(data.isIapLong);
    if (_goIapSpeed) _goIapSpeed->SetActive(data.isIapSpeed);
}

// Does not test whether the stat is due; the caller must have asked IsEndGoalTime first. The key
// names the config entry holding the period until the next point.
void CatFlowerState::CheckDecrease(E_Stat eStat, const char* configKey) {
    CatFlowerGrowData& grow = UserData::Record().CatFlowerGrowData();
    std::optional<int> period = RecordTables::Config(configKey);
    // Without its period the stat would be due again at once and drain every second.
    if (!period) return;
    grow.SetGoalTime(eStat, *period);
    grow.Decrease(eStat, 1);
}

void CatFlowerState::FillAmountIcons() {
    CatFlowerGrowData& grow = UserData::Record().CatFlowerGrowData();
    bool anyEmpty = false;
    struct Gauge {
        Engine::Image* image;
        Engine::Text* text;
        E_Stat stat;
    };
    for (Gauge g : {Gauge{_imgHappiness, _txtHappiness, E_Stat::HAPPINESS},
                    Gauge{_imgFullness, _txtFullness, E_Stat::FULLNESS},
                    Gauge{_imgHealth, _txtHealth, E_Stat::HEALTH}}) {
        // The amount is a percentage while the fill runs from 0 to 1: 45 fills 0.45 of the gauge
        // and reads 45%.
        float amount = grow.GetAmount(g.stat);
        if (g.image) g.image->SetFillAmount(amount * 0.01f);
        if (g.text) g.text->SetText(Engine::CompositeFormat("{0}%", {amount}));
        anyEmpty = anyEmpty || amount <= 0;
    }
    // Called on every refresh and not just on a change, so the listener must accept the same value
    // again and again.
    if (onAnyStatEmpty) onAnyStatEmpty(anyEmpty);
}

// Any stat other than happiness and fullness falls through to the health button. A missing button
// gives the zero vector.
Engine::Vector3 CatFlowerState::PositionOf(E_Stat eStat) const {
    Engine::Button* b = eStat == E_Stat::HAPPINESS  ? _btnHappiness
                        : eStat == E_Stat::FULLNESS ? _btnFullness
                                                    : _btnHealth;
    return b ? b->transform().position() : Engine::Vector3{};
}

Engine::Vector3 CatFlowerState::HappinessPosition() const {
    return PositionOf(E_Stat::HAPPINESS);
}
Engine::Vector3 CatFlowerState::FullnessPosition() const {
    return PositionOf(E_Stat::FULLNESS);
}
Engine::Vector3 CatFlowerState::HealthPosition() const {
    return PositionOf(E_Stat::HEALTH);
}

}  // namespace Velqua
