/*
 * Compares the player record from before and after the time away is applied and turns the
 * difference into one dialog. ApplyTimeAwayAndGreet drives it: Take copies the figures,
 * SetDataByTime applies the time, Take copies them again and Describe writes the text or declines.
 * The first copy must come before the update, as it is all that remains of the old state.
 */
#include "game/garden/WelcomeBack.h"

#include <cmath>

#include "engine/util/CompositeFormat.h"
#include "game/save/CommonData.h"
#include "game/save/RecordTables.h"
#include "game/save/UserData.h"
#include "game/timers/TimerManager.h"
#include "game/ui/LocalText.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

// The record is not const because GetCoolTime adds a missing timer entry to it.
WelcomeBack::Snapshot WelcomeBack::Take(CommonData& record) {
    Snapshot s;
    for (const CatFlowerData& slot : record.catFlowerDataList())
        if (slot.spawned) ++s.fruits;
    const CatFlowerGrowData& grow = record.CatFlowerGrowData();
    s.happiness = grow.GetAmount(E_Stat::HAPPINESS);
    s.fullness = grow.GetAmount(E_Stat::FULLNESS);
    s.health = grow.GetAmount(E_Stat::HEALTH);
    s.hadFood = record.GetCoolTime(E_GoalTime::FOOD) > 0;
    s.leaveTime = record.leaveTime();
    return s;
}

std::optional<std::string> WelcomeBack::Describe(const Snapshot& before, const Snapshot& after,
                                                 int nowStandard) {
    if (before.leaveTime <= 0) return std::nullopt;  // never left yet
    // The absence is measured from the first copy, so a leave time rewritten by the update cannot
    // change it.
    const int away = nowStandard - before.leaveTime;
    const int minSeconds = RecordTables::Config("welcomeBackSec").value_or(DEFAULT_MIN_SECONDS);
    if (away < minSeconds) return std::nullopt;

    std::string text = Engine::CompositeFormat(LocalText::Get("Welcome_Back_Away"),
                                               {TimerManager::GetRemainShortHHMM(static_cast<double>(away))});
    const int grown = after.fruits - before.fruits;
    if (grown > 0) text += "\n" + Engine::CompositeFormat(LocalText::Get("Welcome_Back_Fruits"), {grown});
    // A stat that rose counts as 0, so it cannot cancel another stat's loss in the sum below. A
    // fall from 80 to 72.5 is shown as 8, since lround takes halves away from zero.
    auto drop = [](float from, float to) { return static_cast<int>(std::lround(std::max(0.0f, from - to))); };
    const int happiness = drop(before.happiness, after.happiness);
    const int fullness = drop(before.fullness, after.fullness);
    const int health = drop(before.health, after.health);
    if (happiness + fullness + health > 0)
        text += "\n" +
                Engine::CompositeFormat(LocalText::Get("Welcome_Back_Stats"), {happiness, fullness, health});
    if (before.hadFood && !after.hadFood) text += "\n" + LocalText::Get("Welcome_Back_NoFood");
    return text;
}

void WelcomeBack::ApplyTimeAwayAndGreet() {
    CommonData* record = UserData::Instance().commonData();
    // Without a record there is nothing to compare, but the time away is still passed on.
    if (!record) {
        UserData::Instance().SetDataByTime();
        return;
    }
    const Snapshot before = Take(*record);
    UserData::Instance().SetDataByTime();
    const Snapshot after = Take(*record);
    std::optional<std::string> text = Describe(before, after, CommonData::GetDiffFromStandard());
    if (!text) return;
    PopupCommon* popup = PopupManager::Instance()->Show<PopupCommon>();
    if (!popup) return;
    popup->SetTitleWithId("Welcome_Back_Title")->OneButton(*text);
}

}  // namespace Velqua
