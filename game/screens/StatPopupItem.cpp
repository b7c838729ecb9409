/*
 * Shows one care command and carries it out. SetData rebuilds the item from its table row, picks
 * the one pay button and, for free and advert commands, starts a routine that keeps the cool-down
 * label current. Each pay handler first settles its own cost, a new cool-down moment or coins, and
 * then calls SetStatData, which changes the stats, grows the cat, plays the effects and hides the
 * stat popups. Cool-down moments are read from and written to the player record directly, so items
 * of one stat kind share them.
 */
#include "game/screens/StatPopupItem.h"

#include <charconv>

#include "engine/scene/Handle.h"
#include "engine/time/Clock.h"
#include "engine/util/CompositeFormat.h"
#include "game/effects/EffectManager.h"
#include "game/garden/CatFlower.h"
#include "game/garden/CatFlowerState.h"
#include "game/garden/FarmFlowerPot.h"
#include "game/garden/Lobby.h"
#include "game/save/UserData.h"
#include "game/screens/PopupFullness.h"
#include "game/screens/PopupHappiness.h"
#include "game/screens/PopupHealth.h"
#include "game/screens/StatPopup.h"
#include "game/services/ADMobManager.h"
#include "game/shell/CommonResource.h"
#include "game/shell/Debug.h"
#include "game/shell/YieldInstructionCache.h"
#include "game/sound/SoundManager.h"
#include "game/tables/TableManager.h"
#include "game/timers/TimerManager.h"
#include "game/ui/LocalText.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

namespace {

CommonData* Record() {
    return UserData::Instance().commonData();
}

// A missing row gives 0, which makes the new cool-down moment the present one: the command still
// works, but without a wait.
int ConfigSeconds(const char* key) {
    const TableManager* tables = TableManager::InstanceIfExists();
    const Table_ConfigRow* row = tables ? tables->GetConfigRow(key) : nullptr;
    if (!row) {
        Debug::LogError(std::string("StatPopupItem: no configuration value ") + key +
                        ", no cool-down is set");
        return 0;
    }
    return row->value;
}

// The number after the first "_" of a command id ("Health_2" gives 2), or none.
std::optional<int> IconIndex(const std::string& commandId) {
    // Only the first underscore counts and the whole rest must be a number. "Health_" has no
    // digits and "Health_1_2" stops at the second underscore, so both give none.
    size_t under = commandId.find('_');
    if (under == std::string::npos) return std::nullopt;
    const char* first = commandId.data() + under + 1;
    const char* last = commandId.data() + commandId.size();
    int n = 0;
    auto [end, ec] = std::from_chars(first, last, n);
    if (ec != std::errc() || end != last) return std::nullopt;
    return n;
}

}  // namespace

void StatPopupItem::OnCreate() {
    Engine::Handle<StatPopupItem> self(this);
    // One helper for all three buttons: the handler is passed as a member pointer and called
    // through the handle, so a click on a destroyed item does nothing.
    auto wire = [self](Engine::Button* b, void (StatPopupItem::*handler)()) {
        if (b)
            b->onClick.AddListener([self, handler] {
                if (StatPopupItem* p = self.Get()) (p->*handler)();
            });
    };
    wire(_btnFree, &StatPopupItem::OnClickFree);
    wire(_btnAd, &StatPopupItem::OnClickAd);
    wire(_btnBuy, &StatPopupItem::OnClickBuy);
    // The template's places have to be kept before StackBadges moves a badge for the first time;
    // read later, they would already be the stacked places.
    for (size_t i = 0; i < STAT_COUNT; ++i)
        if (_goStats[i]) _badgeSlots[i] = _goStats[i]->transform().anchoredPosition();
}

void StatPopupItem::StackBadges() {
    // The slot advances only for a shown badge. With happiness hidden and fullness and health
    // shown, those two take slots 0 and 1 instead of their own 1 and 2.
    size_t slot = 0;
    for (Engine::GameObject* badge : _goStats)
        if (badge && badge->activeSelf()) badge->transform().SetAnchoredPosition(_badgeSlots[slot++]);
}

// The table says "FOOD" where the enum says FULLNESS. The match is exact, upper case included, and
// any other name gives none, which callers skip.
std::optional<E_Stat> StatPopupItem::StatOf(const std::string& name) {
    if (name == "HAPPINESS") return E_Stat::HAPPINESS;
    if (name == "FOOD") return E_Stat::FULLNESS;
    if (name == "HEALTH") return E_Stat::HEALTH;
    return std::nullopt;
}

void StatPopupItem::SetData() {
    // Stopping the old check first keeps repeated shows from leaving several routines running on
    // one item.
    StopCheck();
    _strFree = LocalText::Get("Free");
    const TableManager* tables = TableManager::InstanceIfExists();
    _row = tables ? tables->GetCommandRow(_commandId) : nullptr;
    // Buttons and badges are all hidden before the row is tested, so nothing from an earlier show
    // stays visible when the row is missing or lists fewer stats.
    for (Engine::Button* b : {_btnFree, _btnAd, _btnBuy})
        if (b) b->gameObject()->SetActive(false);
    for (Engine::GameObject* badge : _goStats)
        if (badge) badge->SetActive(false);
    if (!_row) {
        // Nothing can be offered without the row: the item shows no way to pay.
        Debug::LogError("StatPopupItem: no command row [" + _commandId + "]");
        if (_txtName) _txtName->SetText("");
        return;
    }

    // The number in the id picks the picture and the row's type picks the set: a "HEALTH" row with
    // the id "Health_2" shows GetHealth(2). Without a number or a known type the image gets an
    // empty sprite, not the previous one.
    std::optional<int> n = IconIndex(_commandId);
    if (!n) Debug::LogError("StatPopupItem: no icon number in the command id [" + _commandId + "]");
    if (_imgIcon) {
        CommonResource* res = CommonResource::Instance();
        Engine::Sprite icon;
        if (n && _row->type == "HEALTH")
            icon = res->GetHealth(*n);
        else if (n && _row->type == "FOOD")
            icon = res->GetFullness(*n);
        else if (n && _row->type == "HAPPINESS")
            icon = res->GetHappiness(*n);
        _imgIcon->SetSprite(icon);
    }
    if (_txtName)
        _txtName->SetText(_row->name_ref ? _row->name_ref->GetLocalString() : LocalText::Get(_row->name));

    // Only the two cool-down kinds start the check; a coin price does not change with time. The
    // label is emptied before the routine starts, so that this cannot wipe a text the routine has
    // written.
    if (_row->buy_type == "AD") {
        if (_btnAd) _btnAd->gameObject()->SetActive(true);
        if (_txtAd) _txtAd->SetText("");
        _checkTask = StartCoroutine(CheckRoutine());
    } else if (_row->buy_type == "BASIC") {
        if (_btnFree) _btnFree->gameObject()->SetActive(true);
        if (_txtFree) _txtFree->SetText("");
        _checkTask = StartCoroutine(CheckRoutine());
    } else if (_row->buy_type == "COIN") {
        if (_btnBuy) _btnBuy->gameObject()->SetActive(true);
        if (_txtBuyPrice) _txtBuyPrice->SetText(std::to_string(_row->price));
    } else {
        Debug::LogError("StatPopupItem: unknown way to pay [" + _row->buy_type + "] of [" + _commandId + "]");
    }

    // Kinds and values are paired by index up to the shorter list, so a table mistake is logged
    // but never reads past an end. An unknown kind loses only its own badge.
    auto badges = [this](const std::vector<std::string>& kinds, const std::vector<int>& values, bool isPlus) {
        if (kinds.size() != values.size())
            Debug::LogError("StatPopupItem: stat kinds and values differ in number in [" + _commandId + "]");
        for (size_t i = 0; i < kinds.size() && i < values.size(); ++i) {
            std::optional<E_Stat> kind = StatOf(kinds[i]);
            if (!kind) {
                Debug::LogError("StatPopupItem: unknown stat kind [" + kinds[i] + "] in [" + _commandId +
                                "]");
                continue;
            }
            SetStat(static_cast<int>(*kind), values[i], isPlus);
        }
    };
    badges(_row->plus_list, _row->plus_value, true);
    // Each stat has a single badge, so a stat named in both lists shows the minus value, which is
    // written last.
    badges(_row->minus_list, _row->minus_value, false);
    StackBadges();
}

// The index is an E_Stat value used directly in both arrays, hence the range check. The sign comes
// from isPlus, so the table holds plain amounts: 5 in the minus list reads "-5".
void StatPopupItem::SetStat(int index, int value, bool isPlus) {
    if (index < 0 || index >= static_cast<int>(STAT_COUNT)) return;
    if (Engine::GameObject* badge = _goStats[static_cast<size_t>(index)]) badge->SetActive(true);
    if (Engine::Text* t = _txtStats[static_cast<size_t>(index)])
        t->SetText(Engine::CompositeFormat("{0}{1}", {isPlus ? "+" : "-", value}));
}

// The texts are set before the first wait, so a label does not stay empty for a second. The loop
// has no exit of its own; StopCheck ends it.
Engine::Task StatPopupItem::CheckRoutine() {
    for (;;) {
        SetTexts();
        co_await YieldInstructionCache::WaitForSeconds(1.0f);
    }
}

void StatPopupItem::StopCheck() {
    if (_checkTask.isRunning()) StopCoroutine(_checkTask);
    _checkTask = {};
}

// Label and button follow from the same comparison, so they cannot disagree. A moment 90 seconds
// ahead disables the button and shows the remaining time; once now reaches the moment, equality
// included, the button works and shows the free text.
void StatPopupItem::SetLabel(Engine::Button* button, Engine::Text* label, const Engine::DateTime& moment,
                             const Engine::DateTime& now, const std::string& strFree) {
    bool available = now >= moment;
    if (label)
        label->SetText(available ? strFree : TimerManager::GetRemainMMSS((moment - now).TotalSeconds()));
    if (button) button->SetInteractable(available);
}

void StatPopupItem::SetTexts() {
    if (!_row) return;
    // The time is read once and passed to both calls, so the two labels are measured from the same
    // instant. The item's hidden button is updated too, which has no visible effect.
    Engine::DateTime now = Engine::DeviceClock::Now();
    SetLabel(_btnAd, _txtAd, GetAdTime(_row->type), now, _strFree);
    SetLabel(_btnFree, _txtFree, GetFreeTime(_row->type), now, _strFree);
}

void StatPopupItem::SetTextsOfKind() {
    SetTexts();
    // The other rows of the popup may share the cool-down just set; they show it at once
    // rather than at their next check, so a second press in between cannot slip through.
    if (StatPopup* popup = gameObject()->GetComponentInParent<StatPopup>())
        for (StatPopupItem* item : popup->items)
            if (item && item != this && item->_row && _row && item->_row->type == _row->type)
                item->SetTexts();
}

// The pointer leads into the player record itself, so writing through it changes the stored moment
// with no further step. Callers test it, as an unknown type gives null.
Engine::DateTime* StatPopupItem::FreeTimeOf(const std::string& type) {
    CommonData* data = Record();
    if (!data) return nullptr;
    if (type == "HAPPINESS") return &data->happinessFreeTime;
    if (type == "FOOD") return &data->fullnessFreeTime;
    if (type == "HEALTH") return &data->healthFreeTime;
    return nullptr;
}

Engine::DateTime* StatPopupItem::AdTimeOf(const std::string& type) {
    CommonData* data = Record();
    if (!data) return nullptr;
    if (type == "HAPPINESS") return &data->happinessAdTime;
    if (type == "FOOD") return &data->fullnessAdTime;
    if (type == "HEALTH") return &data->healthAdTime;
    return nullptr;
}

Engine::DateTime StatPopupItem::GetFreeTime(const std::string& type) {
    Engine::DateTime* t = FreeTimeOf(type);
    return t ? *t : Engine::DeviceClock::Now();
}

Engine::DateTime StatPopupItem::GetAdTime(const std::string& type) {
    Engine::DateTime* t = AdTimeOf(type);
    return t ? *t : Engine::DeviceClock::Now();
}

void StatPopupItem::OnClickFree() {
    SoundManager::PlayButtonSound();
    if (!_row) return;
    // The new moment is set before the command takes effect. This handler does not compare times:
    // the wait is kept by the button, which SetTextsOfKind disables right after from the moment
    // stored here.
    if (Engine::DateTime* t = FreeTimeOf(_row->type))
        *t = Engine::DeviceClock::Now().AddSeconds(ConfigSeconds("statFreeCoolTimeSec"));
    SetStatData();
    SetTextsOfKind();
}

void StatPopupItem::OnClickAd() {
    SoundManager::PlayButtonSound();
    if (!_row) return;
    // An advert can outlast the popup, so the reward goes through a handle and is dropped if the
    // item is gone. Nothing is changed here; cool-down and stats wait for the reward.
    Engine::Handle<StatPopupItem> self(this);
    ADMobManager::Instance().ShowRewardAD(
        0,
        [self] {
            if (StatPopupItem* p = self.Get()) p->OnRewardADAndTake();
        },
        nullptr, nullptr);
}

void StatPopupItem::OnRewardADAndTake() {
    if (!_row) return;
    // The wait counts from the reward, not from the press, so the time spent watching is not part
    // of it. The free command's moment is separate and stays as it was.
    if (Engine::DateTime* t = AdTimeOf(_row->type))
        *t = Engine::DeviceClock::Now().AddSeconds(ConfigSeconds("statAdCoolTimeSec"));
    SetStatData();
    SetTextsOfKind();
}

void StatPopupItem::OnClickBuy() {
    SoundManager::PlayButtonSound();
    if (!_row) return;
    CommonData* data = Record();
    if (!data) {
        Debug::LogError("StatPopupItem: no player record, nothing is bought");
        return;
    }
    // Having exactly the price is enough: 300 coins buy a command that costs 300. Record and
    // balance are both checked before coins are taken, so a refused purchase changes nothing.
    if (data->nyangCoin() < _row->price) {
        PopupCommon::ShowLackCoin();
        return;
    }
    data->ConsumeCoin(_row->price);
    SetStatData();
}

// The common end of all three ways to pay. The cost is already settled here, so a missing lobby or
// pot does not stop the command: the stats in the record still change, and only the effects,
// growth and icons are left out.
void StatPopupItem::SetStatData() {
    if (!_row) return;
    CommonData* data = Record();
    if (!data) {
        Debug::LogError("StatPopupItem: no player record, the command changes nothing");
        return;
    }
    Lobby* lobby = Lobby::InstanceIfExists();
    FarmFlowerPot* pot = lobby ? lobby->FarmFlowerPot() : nullptr;
    CatFlowerState* state = pot ? pot->CatFlowerState() : nullptr;
    CatFlower* cat = pot ? pot->CatFlower() : nullptr;
    if (!state || !cat) Debug::LogWarning("StatPopupItem: no flower pot, the command changes the stats only");
    // Effects are fetched only with a state, because the plus effect needs the state's position
    // for the stat.
    CommonEffect* effects = state ? EffectManager::Instance()->common() : nullptr;

    CatFlowerGrowData& grow = data->CatFlowerGrowData();
    // Skips unknown kinds and unpaired values by the same rules as the badges, so what is applied
    // matches what was shown. Only increases get a flying number.
    for (size_t i = 0; i < _row->plus_list.size() && i < _row->plus_value.size(); ++i) {
        std::optional<E_Stat> kind = StatOf(_row->plus_list[i]);
        if (!kind) continue;
        grow.Increase(*kind, static_cast<float>(_row->plus_value[i]));
        if (effects) effects->StatPlus(static_cast<float>(_row->plus_value[i]), state->PositionOf(*kind));
    }
    for (size_t i = 0; i < _row->minus_list.size() && i < _row->minus_value.size(); ++i)
        if (std::optional<E_Stat> kind = StatOf(_row->minus_list[i]))
            grow.Decrease(*kind, static_cast<float>(_row->minus_value[i]));
    // A seed cannot grow: no height mark over the empty pot (it would read "MAX").
    if (cat && data->GrowStep() > 0) {
        if (effects) effects->TallPlus(_row->height_value, {0, 0, 0});
        cat->GrowCat(_row->height_value);
    }
    // The icons are filled after every increase and decrease, so they show the final values and
    // not a step between.
    if (state) state->FillAmountIcons();
    if (SoundManager* sound = SoundManager::InstanceIfExists()) sound->sfx()->Play(E_SFX::parameter_up);
    // The item does not know which of the three popups holds it, so it asks for all of them to be
    // hidden.
    PopupManager* popups = PopupManager::Instance();
    popups->Hide<PopupHappiness>();
    popups->Hide<PopupFullness>();
    popups->Hide<PopupHealth>();
}

}  // namespace Velqua
