/*
 * Decides at set-up whether the recorded cat goes on or a seed must be chosen, then drives the
 * texts and buttons of the growing cycle up to the result popup. Initialize either resumes through
 * StartGame or clears the record and asks for a seed, whose popup leads to the same StartGame when
 * it hides. CheckRoutine turns the record's step, timer and advert time into what is shown, so
 * handlers can change the record and leave the countdowns to it. VelqAwake does the wiring, so the
 * scene pointers must be filled before it runs. Callbacks given to popups, adverts and shared
 * managers hold a handle and test it, since the view may be gone by then.
 */
#include "game/garden/FarmFlowerPot.h"

#include "engine/time/Clock.h"
#include "game/effects/EffectManager.h"
#include "game/garden/CatFlower.h"
#include "game/garden/CatFlowerState.h"
#include "game/save/RecordTables.h"
#include "game/save/UserData.h"
#include "game/screens/PopupCatPotBook.h"
#include "game/screens/PopupResult.h"
#include "game/screens/PopupSelectSeed.h"
#include "game/screens/PopupShop.h"
#include "game/services/ADMobManager.h"
#include "game/sound/SoundManager.h"
#include "game/tables/TableManager.h"
#include "game/timers/TimerManager.h"
#include "game/ui/LocalText.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

namespace {

// Accepts null, so callers can pass an optional widget's object without testing it first.
void SetActive(Engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// The cooltime and value columns of a booster row (minutes); none when the row is missing.
const Table_BoosterRow* BoosterRow(const char* id) {
    // A table manager that does not exist yet counts as a missing row, so OnRewardAD needs just
    // one null test.
    TableManager* tables = TableManager::InstanceIfExists();
    return tables ? tables->GetBoosterRow(id) : nullptr;
}

}  // namespace

void FarmFlowerPot::VelqAwake() {
    if (_btnHarvest) _btnHarvest->onClick.AddListener([this] { OnClickHarvest(); });
    if (_btnAd) _btnAd->onClick.AddListener([this] { OnClickAd(); });
    if (_btnCoinTree) _btnCoinTree->onClick.AddListener([this] { OnClickCoinTree(); });
    if (_btnShop) _btnShop->onClick.AddListener([this] { OnClickShop(); });
    if (_btnCollection) _btnCollection->onClick.AddListener([this] { OnClickCollection(); });
    if (_catFlower) {
        // The height text follows the cat's notifications; CheckRoutine does not refresh it.
        _catFlower->AddListener([this] { SetTallText(); });
        _catFlower->_catFlowerState = _catFlowerState;
        if (_catFlowerState) {
            Engine::Handle<Velqua::CatFlower> sad(_catFlower);
            _catFlowerState->onAnyStatEmpty = [sad](bool bAnyEmpty) {
                // The flag is passed on as it is, so a call with false ends the sad look again.
                if (Velqua::CatFlower* c = sad.Get()) c->SetSad(bAnyEmpty);
            };
        }
        // The height mark reads "MAX" when the cat cannot grow any more.
        Engine::Handle<Velqua::CatFlower> cat(_catFlower);
        EffectManager::Instance()->common()->isCantGrowUp = [cat] {
            Velqua::CatFlower* c = cat.Get();
            return c && c->IsCantGrowUp();
        };
    }
}

void FarmFlowerPot::Initialize() {
    // Old heights and buttons must not show behind the seed question; StartGame brings them back
    // on either path.
    if (_txtTall) _txtTall->SetText("");
    if (_txtBest) _txtBest->SetText("");
    SetButtonsActive(false);
    if (_catFlower) {
        _catFlower->HideCat();
        _catFlower->HideUI();
    }
    CommonData& data = UserData::Record();
    // A planted seed has no cat until it sprouts; it resumes with its own timer instead of
    // asking for a seed again (the advert seed was paid for with an advert).
    if (!data.CatId().empty() || !data.SeedId().empty()) {
        StartGame(true);
        return;
    }
    // Reached only with both ids empty, so the reset cannot wipe a running cat or a planted seed.
    data.ResetData();
    // The pot is first set up behind the title screen; the seed question waits for the
    // player to enter the garden instead of covering the title.
    StopCoroutine(_askSeed);
    // An earlier wait was stopped just above; without that, setting up twice under the title would
    // ask for the seed twice.
    if (TitleScreenUp())
        _askSeed = StartCoroutine(AskSeedAfterTitle());
    else
        AskSeed();
}

bool FarmFlowerPot::TitleScreenUp() {
    // An unset hook counts as no title, and the seed question then opens at once.
    return titleScreenUp && titleScreenUp();
}

Engine::Task FarmFlowerPot::AskSeedAfterTitle() {
    // The title closes inside a frame (its animation ends, or the scene goes): the wait
    // looks then, and keeps no frames running while the title sits still.
    co_await Engine::WaitUntilPassive([] { return !TitleScreenUp(); });
    AskSeed();
}

void FarmFlowerPot::AskSeed() {
    PopupSelectSeed* seed = PopupManager::Instance()->Show<PopupSelectSeed>();
    if (!seed) return;
    Engine::Handle<FarmFlowerPot> self(this);
    // The game starts when the popup hides, and with bResume false, so the cat is initialized for
    // a new cycle.
    seed->delegateOnHide = [self] {
        if (FarmFlowerPot* pot = self.Get()) pot->StartGame();
    };
}

void FarmFlowerPot::StartGame(bool bResume) {
    SetButtonsActive(true);
    if (_catFlower) {
        _catFlower->ShowCat();
        _catFlower->ShowUI();
    }
    // Step 3 is the one OnClickHarvest accepts; before it the best height stays hidden.
    if (UserData::Record().GrowStep() == 3)
        SetBestTall();
    else
        SetActive(_txtBest ? _txtBest->gameObject() : nullptr, false);
    SetTallText();
    if (_catFlower) _catFlower->Initialize(bResume);
    if (_catFlowerState) _catFlowerState->StartDecreaseTimer();
}

void FarmFlowerPot::Show() {
    DisplayBehaviour::Show();
    SoundManager::Instance()->bgm()->Play(E_BGM::bgm_game);
}

void FarmFlowerPot::SetTallText() {
    if (_txtTall && _catFlower) _txtTall->SetText(_catFlower->GetCatFlowerTall());
}

void FarmFlowerPot::SetBestTall() {
    if (!_txtBest) return;
    // The best height is kept per cat id. Zero means there is nothing to compare with, so the text
    // is hidden instead of showing a zero height.
    int best = UserData::Record().GetBestTall(UserData::Record().CatId());
    if (best > 0) {
        _txtBest->SetText(LocalText::Get("BestCM") + CatFlower::GetMeter(static_cast<float>(best)));
        _txtBest->gameObject()->SetActive(true);
    } else {
        _txtBest->gameObject()->SetActive(false);
    }
}

void FarmFlowerPot::CheckRoutine() {
    CommonData& data = UserData::Record();
    // One clock reading serves both countdowns, so they cannot disagree within a call.
    Engine::DateTime now = Engine::DeviceClock::Now();
    if (data.GrowStep() < 3) {
        SetActive(_goGrowStateWaiting, true);
        SetActive(_goGrowStateHarvest, false);
        if (_txtWaiting) {
            // A step time already passed gives a negative remainder, shown as 00:00. The step
            // itself is not advanced here.
            double remaining = (data.GrowStepTimer() - now).TotalSeconds();
            _txtWaiting->SetText(remaining <= 0 ? std::string("00:00")
                                                : TimerManager::GetRemainDHMS(remaining, true));
        }
        SetActive(_btnAd ? _btnAd->gameObject() : nullptr, true);
    } else {
        SetActive(_goGrowStateWaiting, false);
        SetActive(_goGrowStateHarvest, true);
        SetActive(_btnAd ? _btnAd->gameObject() : nullptr, false);
    }
    // The comparison is strict: at exactly growStepAdTime the button is still locked, and it opens
    // on the first call after that moment.
    if (now > data.growStepAdTime) {
        AdButtonInteractable(true);
        if (_txtAd) _txtAd->SetText(LocalText::Get("Fast"));
    } else {
        AdButtonInteractable(false);
        if (_txtAd) _txtAd->SetText(TimerManager::GetRemainMMSS((data.growStepAdTime - now).TotalSeconds()));
    }
}

void FarmFlowerPot::AdButtonInteractable(bool on) {
    if (_btnAd) _btnAd->SetInteractable(on);
}

void FarmFlowerPot::SetButtonsActive(bool on) {
    SetActive(_goButtons, on);
}

void FarmFlowerPot::OnClickAd() {
    Engine::Handle<FarmFlowerPot> self(this);
    ADMobManager::Instance().ShowRewardAD(
        0,
        [self] {
            if (FarmFlowerPot* pot = self.Get()) pot->OnRewardAD();
        },
        nullptr, nullptr);
}

void FarmFlowerPot::OnRewardAD() {
    const Table_BoosterRow* row = BoosterRow("TimeReduce");
    // Without the row neither the step time nor the advert's waiting time changes.
    if (!row) {
        Debug::LogError("FarmFlowerPot: no booster row [TimeReduce]; the advert shortens nothing");
        return;
    }
    CommonData& data = UserData::Record();
    // Both columns are in minutes and both calls take seconds: a value of 30 would take off 1800
    // seconds, and a cooltime of 10 would lock the button for 600.
    data.DecreaseGrowStepTime(row->value * 60.0);
    data.growStepAdTime = Engine::DeviceClock::Now().AddSeconds(row->cooltime * 60.0);
    // Locks the button now instead of at the next CheckRoutine, so no second advert can be started
    // in between.
    AdButtonInteractable(false);
}

void FarmFlowerPot::OnClickHarvest() {
    if (UserData::Record().GrowStep() != 3) return;
    PopupCommon* dialog = PopupManager::Instance()->Show<PopupCommon>();
    if (dialog) {
        Engine::Handle<FarmFlowerPot> self(this);
        // The harvest starts from the dialog's callback, so the click alone changes nothing in the
        // garden.
        dialog->TwoButtonWithStringtable("HarvestOK", nullptr, [self] {
            if (FarmFlowerPot* pot = self.Get()) pot->ShowHarvest();
        });
    }
    SoundManager::Instance()->sfx()->Play(E_SFX::button);
}

void FarmFlowerPot::ShowHarvest() {
    StartCoroutine(HarvestRoutine());
}

Engine::Task FarmFlowerPot::HarvestRoutine() {
    // The buttons go first, so no shop, advert or second harvest can be opened while the sequence
    // plays.
    SetButtonsActive(false);
    co_await Engine::WaitForSecondsRealtime(0.5f);
    if (_catFlower) _catFlower->ShowResult();
    float arrow = _catFlower ? _catFlower->ARROW_DURATION : 0.2f;
    // The wait is built on the cat's own arrow time, so a longer arrow animation still ends before
    // the cat moves. With 0.2 the wait is 1.2 seconds, and the result opens 0.5 + 1.2 + 1.1 = 2.8
    // seconds after the start.
    co_await Engine::WaitForSecondsRealtime(arrow + 1.0f);
    if (_catFlower) _catFlower->MoveToCenter();
    co_await Engine::WaitForSecondsRealtime(1.1f);
    PopupManager::Instance()->Show<PopupResult>();
}

void FarmFlowerPot::OnClickCoinTree() {
    if (_farm) _farm->Show();
}

void FarmFlowerPot::OnClickShop() {
    SoundManager::Instance()->sfx()->Play(E_SFX::button);
    PopupManager::Instance()->Show<PopupShop>();
}

void FarmFlowerPot::OnClickCollection() {
    SoundManager::Instance()->sfx()->Play(E_SFX::button);
    PopupManager::Instance()->Show<PopupCatPotBook>();
}

}  // namespace Velqua
