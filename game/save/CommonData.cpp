/*
 * Fills a new player record, mends a loaded one, and runs its coins, timers, equipment, cat draw
 * and catch-up after time away. Initialize has to run before the record is used, since it creates
 * the maps that later calls dereference without a test. Some timers are ints in standard seconds,
 * clamped at the ends of the range, and others are device-clock dates. CalculateOfflineTime brings
 * the parts together: it limits the timers, spawns the missed fruits, withers the starved ones,
 * renews the food and passes the care stats on.
 */
#include "game/save/CommonData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/time/Clock.h"
#include "engine/util/Random.h"
#include "game/save/CommonDataRecord.h"
#include "game/save/RecordTables.h"
#include "game/shell/Debug.h"
#include "game/shell/GameConfig.h"
#include "game/shell/Utility.h"
#include "game/tables/TableManager.h"

namespace Velqua {

using Engine::DateTime;
using Engine::DeviceClock;

namespace {

// Callers add in 64 bits and narrow the result here, because overflow of a signed int is
// undefined.
int ClampToInt(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Boosters are made by casting 0 to 5 to E_Booster, so the enum values must match that run.
constexpr int kBoosterCount = 6;
constexpr E_Equipment kEquipmentOrder[] = {E_Equipment::SPEAKER, E_Equipment::WATER, E_Equipment::FENCE};

}  // namespace

// The maps for best height, harvest counts and viewed details are not made here, so Initialize
// must follow.
void CommonData::FirstLaunch() {
    _dicGoalTime.Clear();
    _listCatFlowerData.assign(static_cast<size_t>(GameConfig::CAT_FLOWER_MAX_COUNT), CatFlowerData{});
    for (CatFlowerData& slot : _listCatFlowerData) slot.Reset();
    _listTutorialWatch.clear();
    _listBoosterData.clear();
    for (int i = 0; i < kBoosterCount; ++i) _listBoosterData.emplace_back(static_cast<E_Booster>(i));
    _listEquipmentData.clear();
    for (E_Equipment e : kEquipmentOrder) _listEquipmentData.emplace_back(e);
    _dicCatCollectData.Clear();
    if (RecordTables::Loaded()) {
        if (std::optional<int> spawn = RecordTables::Config("grassSpawnSec"))
            grassSpawnSec = static_cast<float>(*spawn);
    } else {
        // Initialize takes the value once the tables are there.
        Debug::Log("CommonData.FirstLaunch: tables not loaded; grassSpawnSec is set when they are");
    }
}

void CommonData::Initialize() {
    // The list holds pointers to table rows, so those of an earlier draw are dropped.
    _listCatRow.clear();
    // SetBestTall, AddHarvestCount and SetCatDetailView rely on these maps being there. A map that
    // already exists is kept with its content, so a loaded record loses nothing.
    if (!_dicBestTall) _dicBestTall.emplace();
    if (!_dicHarvestCount) _dicHarvestCount.emplace();
    if (!_dicCatDetailView) _dicCatDetailView.emplace();
    RepairLists();
    // A record made before the tables were loaded has no spawn interval yet.
    if (!(grassSpawnSec > 0) && RecordTables::Loaded())
        if (std::optional<int> spawn = RecordTables::Config("grassSpawnSec"))
            grassSpawnSec = static_cast<float>(*spawn);
}

void CommonData::RepairLists() {
    auto slots = static_cast<size_t>(GameConfig::CAT_FLOWER_MAX_COUNT);
    // Lists are only ever lengthened here; extra slots in a record are kept.
    if (_listCatFlowerData.size() < slots) {
        Debug::LogWarning("Player record has " + std::to_string(_listCatFlowerData.size()) +
                          " fruit slots; the missing ones start empty");
        _listCatFlowerData.resize(slots);
    }
    if (_listBoosterData.size() < static_cast<size_t>(kBoosterCount)) {
        // Entries are added by position, so the missing boosters are taken to be the last ones: a
        // list of 4 gets types 4 and 5.
        for (auto i = static_cast<int>(_listBoosterData.size()); i < kBoosterCount; ++i)
            _listBoosterData.emplace_back(static_cast<E_Booster>(i));
    }
    for (E_Equipment e : kEquipmentOrder)
        if (!GetEquipmentData(e)) _listEquipmentData.emplace_back(e);
    for (EquipmentData& e : _listEquipmentData) {
        // The level is clamped first because it bounds the display level. A stored level of 0 with
        // a display level of 3 ends as 1 and 1.
        int level = std::clamp(e.level, 1, GameConfig::EQUIPMENT_MAX_LEVEL);
        int display = std::clamp(e.displayLevel, 1, level);
        if (level != e.level || display != e.displayLevel) {
            Debug::LogWarning("Player record: " + std::string(EnumName(e.eEquipment)) + " level " +
                              std::to_string(e.level) + " out of range; kept as " + std::to_string(level));
            e.level = level;
            e.displayLevel = display;
        }
    }
}

void CommonData::Save() {
    // This has to come before the write, or the stored copy would lack the new leave time.
    MarkLeaveTime();
    AbstractData<CommonData>::Save();
}

int CommonData::DiffFromStandard(const DateTime& localNow) {
    double seconds =
        static_cast<double>(localNow.Ticks() - StandardDate().Ticks()) / Engine::TimeSpan::TicksPerSecond;
    // Half seconds go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. An int of seconds
    // reaches about 68 years to either side of the standard date, so the range test below only
    // catches a clock that is far off.
    double rounded = std::nearbyint(seconds);  // the default rounding mode: halves to even
    if (rounded > std::numeric_limits<int>::max() || rounded < std::numeric_limits<int>::min()) {
        // The flag limits the message to one per run, as each reading of the standard time passes
        // through here.
        static bool logged = false;
        if (!logged) {
            logged = true;
            Debug::LogError("Standard seconds out of range for the clock " + localNow.ToIso8601() +
                            "; the nearest end of the range is used");
        }
        return rounded > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
    return static_cast<int>(rounded);
}

// Both arguments are 64-bit so that callers can pass a negated time to get a difference: 100 and
// -40 give 60. Negating the lowest int in 32 bits would overflow.
int CommonData::AddStandard(int64_t standard, int64_t seconds) {
    return ClampToInt(standard + seconds);
}

int CommonData::GetDiffFromStandard() {
    return DiffFromStandard(DeviceClock::Now());
}

void CommonData::AddCoin(int n) {
    _nNyangCoin = ClampToInt(int64_t{_nNyangCoin} + n);
    // The listener is called after the new balance is stored, so it can read the current value.
    if (CoinChanged()) CoinChanged()();
}

void CommonData::ConsumeCoin(int n) {
    // Spending more than the balance is not reported: 30 coins less 50 leaves 0. A caller that
    // must refuse such a purchase has to check the balance first.
    _nNyangCoin = ClampToInt(std::max<int64_t>(int64_t{_nNyangCoin} - n, 0));
    if (CoinChanged()) CoinChanged()();
}

void CommonData::ResetData() {
    catGrowTall = 0;
    _growStep = 0;
    _catId = "";
    _seedId = "";
    _catFlowerGrowData.Reset();
}

void CommonData::SetGrowCat(const std::string& catId) {
    _catId = catId;
    const TableManager* tables = RecordTables::Loaded();
    const Table_Cat_PotRow* row = tables ? tables->GetCat_PotRow(catId) : nullptr;
    if (!row) {
        Debug::LogError("CommonData.SetGrowCat: no Cat_Pot row " + catId);
        return;
    }
    _maxTall = static_cast<float>(row->max_height);
}

void CommonData::SetGrowStepTimer(int growStep) {
    _growStep = growStep;
    const char* key = nullptr;
    // The key is one ahead of the step number, so step 0 reads growStep1. Another step number is
    // stored, but the timer stays as it was.
    switch (growStep) {
        case 0:
            key = "growStep1";
            break;
        case 1:
            key = "growStep2";
            break;
        case 2:
            key = "growStep3";
            break;
        default:
            return;
    }
    std::optional<int> value = RecordTables::Config(key);
    if (!value) return;
    auto seconds = static_cast<float>(*value);
    // The booster value is a percentage taken off the time: at 30, a step of 600 seconds lasts
    // 420.
    if (isIapSpeed)
        seconds = seconds * (1.0f + static_cast<float>(RecordTables::BoosterValue("iap_spped")) * -0.01f);
    _growStepTimer = DeviceClock::Now().AddSeconds(seconds);
}

void CommonData::DecreaseGrowStepTime(double seconds) {
    // Moving the end of the step earlier shortens the wait, and the result may lie in the past.
    _growStepTimer = _growStepTimer.AddSeconds(-seconds);
}

void CommonData::SetBestTall(const std::string& id, int tall) {
    // Find gives a pointer into the map, so a better height is written in place, while a lower or
    // equal one changes nothing.
    int* best = _dicBestTall->Find(id);
    if (!best)
        _dicBestTall->Set(id, tall);
    else if (tall > *best)
        *best = tall;
}

int CommonData::GetBestTall(const std::string& id) const {
    const int* best = _dicBestTall ? _dicBestTall->Find(id) : nullptr;
    return best ? *best : 0;
}

void CommonData::AddHarvestCount(const std::string& id) {
    int& count = (*_dicHarvestCount)[id];
    count = ClampToInt(int64_t{count} + 1);
}

int CommonData::GetHarvestCount(const std::string& id) const {
    const int* count = _dicHarvestCount ? _dicHarvestCount->Find(id) : nullptr;
    return count ? *count : 0;
}

void CommonData::SetCatDetailView(const std::string& id) {
    if (!_dicCatDetailView->Contains(id)) _dicCatDetailView->Set(id, true);
}

bool CommonData::GetCatNew(const std::string& id) const {
    // A cat is new once it has been harvested and until its details are viewed. Without a map of
    // viewed details, each harvested cat counts as new.
    return GetHarvestCount(id) > 0 && !(_dicCatDetailView && _dicCatDetailView->Contains(id));
}

// Counts different cats, not harvests: two cats of the group with 5 and 1 harvests give 2. An id
// without a table row is logged and left out.
int CommonData::GetCatsByGroup(int group) const {
    const TableManager* tables = RecordTables::Loaded();
    if (!tables || !_dicHarvestCount) return 0;
    int n = 0;
    for (const auto& [id, count] : *_dicHarvestCount) {
        const Table_Cat_PotRow* row = tables->GetCat_PotRow(id);
        if (!row) {
            Debug::LogError("CommonData.GetCatsByGroup: no Cat_Pot row " + id);
            continue;
        }
        if (row->group == group && count > 0) ++n;
    }
    return n;
}

bool CommonData::IsAvailableTutorial(int nType) const {
    return std::find(_listTutorialWatch.begin(), _listTutorialWatch.end(), nType) == _listTutorialWatch.end();
}

void CommonData::SetTutorialWatched(int nType) {
    // The test keeps a type from being listed twice.
    if (IsAvailableTutorial(nType)) _listTutorialWatch.push_back(nType);
}

std::string CommonData::GetFoodId(int nIndex) {
    return Utility::UseStringBuilder("Food_{0}", nIndex);
}

void CommonData::SetFoodIndex(int nFoodIndex) {
    // The food given becomes the cat's food for its own time. A number without a food row
    // (the renewal when a food has run out asks for 0) serves the standard meal.
    const TableManager* tables = RecordTables::Loaded();
    const Table_FoodRow* row =
        tables && nFoodIndex != 0 ? tables->GetFoodRow(GetFoodId(nFoodIndex)) : nullptr;
    if (!row && nFoodIndex != 0)
        Debug::LogError("CommonData.SetFoodIndex: no Food row " + GetFoodId(nFoodIndex) +
                        "; the standard meal is served");
    // The index stored is that of the meal actually served, because RareBonus later reads the food
    // bonus through it.
    _nFoodIndex = row ? nFoodIndex : FOOD_INDEX;
    if (!row) row = RecordTables::Food(GetFoodId(FOOD_INDEX));
    // Without its row the food ends now, so time away is not counted as starved twice.
    SetCoolTime(E_GoalTime::FOOD, row ? row->time : 0);
}

void CommonData::SetCoolTime(E_GoalTime eGoalTime, int nAddTime) {
    // The new time replaces the old one and is not added to it: setting 600 while 300 seconds
    // remain leaves 600.
    _dicGoalTime[eGoalTime] = ClampToInt(int64_t{nAddTime} + GetDiffFromStandard());
}

// A negative result tells how long ago the timer ran out, and CalculateOfflineTime uses it as the
// starved time. A missing timer is first created at 0, the standard date, so Find cannot return
// null here.
int CommonData::GetCoolTime(E_GoalTime eGoalTime) {
    CreateCoolTime(eGoalTime);
    return ClampToInt(int64_t{*_dicGoalTime.Find(eGoalTime)} - GetDiffFromStandard());
}

void CommonData::CreateCoolTime(E_GoalTime eGoalTime) {
    if (!_dicGoalTime.Contains(eGoalTime)) _dicGoalTime.Set(eGoalTime, 0);
}

EquipmentData* CommonData::GetEquipmentData(E_Equipment eEquipment) {
    for (EquipmentData& e : _listEquipmentData)
        if (e.eEquipment == eEquipment) return &e;
    return nullptr;
}

const EquipmentData* CommonData::GetEquipmentData(E_Equipment eEquipment) const {
    return const_cast<CommonData*>(this)->GetEquipmentData(eEquipment);
}

int CommonData::GetEquipmentLevel(E_Equipment eEquipment) const {
    const EquipmentData* e = GetEquipmentData(eEquipment);
    // A missing entry counts as level 1, the lowest level RepairLists allows.
    return e ? e->level : 1;
}

bool CommonData::IsRequiredEquipment(const std::string& strCatId) const {
    const TableManager* tables = RecordTables::Loaded();
    const Table_CatRow* row = tables ? tables->GetCatRow(strCatId) : nullptr;
    if (!row) {
        Debug::LogError("CommonData.IsRequiredEquipment: no Cat row " + strCatId);
        return false;
    }
    // The three levels are read by fixed position, speaker, water and fence, so a shorter list is
    // refused before it is indexed. GetCatId reads them in the same order.
    if (row->required_level.size() < 3) {
        Debug::LogError("CommonData.IsRequiredEquipment: Cat row " + strCatId +
                        " needs three required levels");
        return false;
    }
    return GetEquipmentLevel(E_Equipment::SPEAKER) >= row->required_level[0] &&
           GetEquipmentLevel(E_Equipment::WATER) >= row->required_level[1] &&
           GetEquipmentLevel(E_Equipment::FENCE) >= row->required_level[2];
}

CatCollectData& CommonData::GetCatCollectData(const std::string& strCatId) {
    // An entry is created the first time it is asked for, so even a plain lookup can add to the
    // record. The second Find returns the stored entry, not the temporary passed to Set.
    if (CatCollectData* entry = _dicCatCollectData.Find(strCatId)) return *entry;
    _dicCatCollectData.Set(strCatId, CatCollectData(strCatId));
    return *_dicCatCollectData.Find(strCatId);
}

void CommonData::AddCatCollectData(const std::string& strId) {
    CatCollectData& entry = GetCatCollectData(strId);
    entry.count = ClampToInt(int64_t{entry.count} + 1);
}

float CommonData::RareWeight(const Table_CatRow& row, float bonus) {
    float p = row.probability;
    // Only a rarity of 2 or more gains from the bonus: a probability of 4 with a bonus of 1.5
    // weighs 10, while at a lower rarity it stays 4.
    return row.rarity < 2 ? p : p + p * bonus;
}

// The parts are fractions that are added, not multiplied. With both boosters running and the
// infinite bonus on, the sum is 2.0; a speaker value of 10 adds another 0.1, and the food value is
// scaled the same way.
float CommonData::RareBonus() const {
    float coin = GetBoosterData(E_Booster::RARE_COIN).IsExist() ? 0.5f : 0.0f;
    float iap = GetBoosterData(E_Booster::RARE_IAP).IsExist() ? 1.0f : 0.0f;
    float plus = _bInfiniteRarePlus ? 0.5f : 0.0f;
    float speaker =
        RecordTables::EquipmentValue(E_Equipment::SPEAKER, GetEquipmentLevel(E_Equipment::SPEAKER), true) *
        0.01f;
    const Table_FoodRow* food = RecordTables::Food(GetFoodId(_nFoodIndex));
    float foodBonus = food ? food->value * 0.01f : 0.0f;
    return coin + iap + plus + speaker + foodBonus;
}

// Draws a cat with a chance in proportion to its weight. The first loop collects the cats the
// equipment allows and adds up their weights, then a random point in that total is located by
// walking the list. With weights 6, 3 and 1 in that order, a point of 7 falls in the second
// stretch, from 6 to 9.
std::string CommonData::GetCatId() {
    _listCatRow.clear();
    const TableManager* tables = RecordTables::Loaded();
    if (!tables || !tables->GetCat()) {
        Debug::LogError("CommonData.GetCatId: tables not loaded");
        return {};
    }
    // The bonus is read once for both loops. If a booster ended between them, the weights walked
    // would no longer add up to the total.
    float bonus = RareBonus();
    int speaker = GetEquipmentLevel(E_Equipment::SPEAKER);
    int water = GetEquipmentLevel(E_Equipment::WATER);
    int fence = GetEquipmentLevel(E_Equipment::FENCE);
    float total = 0;
    for (const auto& [id, row] : tables->GetCat()->dicCatRow) {
        if (row.required_level.size() < 3) {
            Debug::LogError("CommonData.GetCatId: Cat row " + id + " needs three required levels; left out");
            continue;
        }
        if (speaker < row.required_level[0] || water < row.required_level[1] || fence < row.required_level[2])
            continue;
        _listCatRow.push_back(&row);
        total += RareWeight(row, bonus);
    }
    Utility::ShuffleList(_listCatRow);
    float r = Engine::Random::Range(0.0f, total);
    float sum = 0;
    for (const Table_CatRow* row : _listCatRow) {
        // The test below includes both ends, so a row of zero width could still win when the point
        // falls exactly on its place.
        if (row->probability == 0) continue;
        float weight = RareWeight(*row, bonus);
        if (sum <= r && r <= sum + weight) return row->id;
        sum += weight;
    }
    // Reached when no cat qualifies, or when rounding leaves the point just above the last sum,
    // since the shuffle changes the order of the additions.
    return {};
}

namespace {

// A time set while the clock was far ahead is brought back to at most its own length from now.
void BringBack(DateTime& t, DateTime now, double lengthSeconds) {
    // A negative length would put the limit before now and cut timers that have simply run out.
    if (lengthSeconds < 0) lengthSeconds = 0;
    DateTime latest = now.AddSeconds(lengthSeconds);
    if (t > latest) t = latest;
}
void BringBack(int& standard, int now, int64_t lengthSeconds) {
    // With now at 1000 and a length of 600, a stored 5000 becomes 1600, while 1200 stays. Times
    // are only ever brought closer.
    const int latest = CommonData::AddStandard(now, std::max<int64_t>(lengthSeconds, 0));
    if (standard > latest) standard = latest;
}

}  // namespace

void CommonData::BringBackFarFutureTimers() {
    const DateTime now = DeviceClock::Now();
    const int nowStandard = GetDiffFromStandard();
    // A missing value gives a length of 0, so a timer that depends on it is brought back to now if
    // it lies ahead.
    auto config = [](const char* key) { return static_cast<double>(RecordTables::Config(key).value_or(0)); };
    auto boosterMinutes = [](const char* id, bool cooltime) {
        const TableManager* tables = RecordTables::Loaded();
        const Table_BoosterRow* row = tables ? tables->GetBoosterRow(id) : nullptr;
        // The table figure is multiplied by 60 to get seconds, so 30 gives 1800. The flag picks
        // which of the row's two columns is read.
        return row ? static_cast<double>(cooltime ? row->cooltime : row->value) * 60.0 : 0.0;
    };
    // The longest a growth step lasts (the fast-growth purchase only shortens it).
    const double step = std::max({config("growStep1"), config("growStep2"), config("growStep3")});
    BringBack(_growStepTimer, now, step);
    BringBack(coinTreeAdTime, now, boosterMinutes("CoinUp", true));
    BringBack(growStepAdTime, now, boosterMinutes("TimeReduce", true));
    BringBack(defendHealthTime, now, boosterMinutes("HealthGuard", false));
    BringBack(defendHappinessTime, now, boosterMinutes("HappinessGuard", false));
    for (DateTime* t : {&happinessFreeTime, &fullnessFreeTime, &healthFreeTime})
        BringBack(*t, now, config("statFreeCoolTimeSec"));
    for (DateTime* t : {&happinessAdTime, &fullnessAdTime, &healthAdTime})
        BringBack(*t, now, config("statAdCoolTimeSec"));
    // The limit is the growth time without the water bonus, which only shortens it, so a fruit
    // growing normally is not cut.
    const int64_t grow = RecordTables::Config("grassGrowSec").value_or(0);
    for (CatFlowerData& slot : _listCatFlowerData)
        if (slot.spawned) BringBack(slot.goalTime, nowStandard, grow);
    // The limit is the longest time of any food in the table, so it does not depend on which food
    // was served.
    int64_t longestFood = 0;
    if (const TableManager* tables = RecordTables::Loaded(); tables && tables->GetFood())
        for (const auto& [id, row] : tables->GetFood()->dicFoodRow)
            longestFood = std::max<int64_t>(longestFood, row.time);
    if (int* food = _dicGoalTime.Find(E_GoalTime::FOOD)) BringBack(*food, nowStandard, longestFood);
}

void CommonData::CalculateOfflineTime() {
    // Every step reads the tables; without them the time away cannot be applied.
    if (!RecordTables::Loaded()) {
        Debug::Log("CommonData.CalculateOfflineTime: tables not loaded; time away not applied");
        return;
    }
    // This comes first because the food timer and the goal times are read below, and a time far
    // ahead would distort both.
    BringBackFarFutureTimers();
    // These figures are kept in 64 bits because the difference of two ints may not fit in one.
    int64_t now = GetDiffFromStandard();
    int64_t leave = _nLeaveTime;
    int64_t cool = GetCoolTime(E_GoalTime::FOOD);
    // A food timer of -500 means 500 starved seconds, and food that still lasts gives 0.
    int64_t starved = cool <= 0 ? -cool : 0;
    std::optional<int> spawnSec = RecordTables::Config("grassSpawnSec");
    // A garden that never left counts as long away whatever the clock says (also a clock
    // before the standard date), so its tree is full on arrival.
    if (leave == 0 && spawnSec && *spawnSec > 0)
        leave = std::min<int64_t>(0, now - int64_t{*spawnSec} * (GameConfig::CAT_FLOWER_MAX_COUNT + 1));
    if (spawnSec && *spawnSec > 0) {
        // Fruits grown while away start at the leave time, one spawn interval apart,
        // for as long as there was food.
        int64_t fed = now - leave - starved;
        // Away 1000 seconds, the last 100 without food, at an interval of 300: fed starts at 900.
        // Fruits begin at 1000 and 700 seconds before now, and the loop stops with fed at 300,
        // because a full interval must leave something over.
        for (CatFlowerData& slot : _listCatFlowerData) {
            // A slot that is already filled uses up no interval.
            if (slot.spawned) continue;
            if (fed - *spawnSec <= 0) break;
            // The record passes itself as owner, so the slot does not look one up through
            // UserData.
            slot.Spawn(ClampToInt(now - (fed + starved)), *this);
            fed -= *spawnSec;
        }
    } else if (spawnSec) {
        Debug::LogError("Config grassSpawnSec must be positive; no fruits for the time away");
    }
    // This follows the spawning, so fruits that grew and blossomed during the absence wither as
    // well. With 900 seconds left and 1000 starved, a fruit ends at -100, which IsWither reads as
    // withered.
    if (cool < 0) {
        // The food ran out while away: blossomed fruits wither for the starved time.
        for (CatFlowerData& slot : _listCatFlowerData)
            if (slot.spawned && int64_t{slot.goalTime} - now <= 0)
                slot.witherRemainTime = ClampToInt(int64_t{slot.witherRemainTime} - starved);
        // Renewing the food overwrites its timer, so the starved time had to be read from it
        // beforehand.
        SetFoodIndex(FOOD_INDEX);
    }
    // The protection times used here have already been limited by BringBackFarFutureTimers.
    _catFlowerGrowData.CalculateOfflineTime(*this);
}

}  // namespace Velqua
