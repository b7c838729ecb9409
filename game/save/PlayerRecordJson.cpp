/*
 * Builds a JSON snapshot of the player record for a dump. ToJson copies the record member by
 * member into a new object, with small helpers for dates, enumerations, the grow data and the
 * optional dictionaries, and Current applies it to the record UserData holds. Nothing here reads
 * JSON back or changes the record.
 */
#include "game/save/PlayerRecordJson.h"

#include "game/save/UserData.h"

namespace Velqua {

using nlohmann::json;

namespace {

json Date(const Engine::DateTime& d) {
    return d.ToIso8601();
}

// Gives the name as text, or the plain number when EnumName has no name for the value. E_Booster 5
// becomes "WITHER_BLOCK_IAP", while a stored 9, which has no member, stays visible as 9.
template <class E>
json EnumText(E e) {
    std::string_view name = EnumName(e);
    return name.empty() ? json(static_cast<int>(e)) : json(std::string(name));
}

json Grow(const CatFlowerGrowData& g) {
    return {{"_happiness", g._happiness},
            {"_fullness", g._fullness},
            {"_health", g._health},
            {"_happinessTime", Date(g._happinessTime)},
            {"_fullnessTime", Date(g._fullnessTime)},
            {"_healthTime", Date(g._healthTime)}};
}

// An absent dictionary becomes null and an empty one {}, so the dump keeps the two apart.
template <class V>
json StringDictionary(const std::optional<CommonData::Dictionary<std::string, V>>& dic) {
    if (!dic) return nullptr;
    json out = json::object();
    for (const auto& [k, v] : *dic) out[k] = v;
    return out;
}

}  // namespace

// Each member is listed by hand under its exact name, leading underscore included. A member added
// to the record does not appear in the dump until it gets a line here.
json PlayerRecordJson::ToJson(const CommonData& d) {
    json r = json::object();
    r["catGrowTall"] = d.catGrowTall;
    r["coinTreeAdTime"] = d.coinTreeAdTime.ToIso8601();
    r["growStepAdTime"] = d.growStepAdTime.ToIso8601();
    r["isIapLong"] = d.isIapLong;
    r["isIapSpeed"] = d.isIapSpeed;
    r["defendHealthTime"] = d.defendHealthTime.ToIso8601();
    r["defendHappinessTime"] = d.defendHappinessTime.ToIso8601();
    r["grassSpawnSec"] = d.grassSpawnSec;
    r["coinTreeUpgradeCount"] = d.coinTreeUpgradeCount;
    r["happinessFreeTime"] = d.happinessFreeTime.ToIso8601();
    r["happinessAdTime"] = d.happinessAdTime.ToIso8601();
    r["fullnessFreeTime"] = d.fullnessFreeTime.ToIso8601();
    r["fullnessAdTime"] = d.fullnessAdTime.ToIso8601();
    r["healthFreeTime"] = d.healthFreeTime.ToIso8601();
    r["healthAdTime"] = d.healthAdTime.ToIso8601();
    r["_nNyangCoin"] = d._nNyangCoin;
    json goals = json::object();
    for (const auto& [k, v] : d._dicGoalTime) {
        json key = EnumText(k);
        // JSON object keys must be text, but EnumText may return a number. FOOD is used as "FOOD";
        // an unnamed value 3 goes through dump() and becomes the key "3".
        goals[key.is_string() ? key.get<std::string>() : key.dump()] = v;
    }
    r["_dicGoalTime"] = goals;
    // Starting from an explicit array makes an empty list come out as [] and not null; the objects
    // below are started explicitly for the same reason.
    json flowers = json::array();
    // A braced list of pairs that each begin with a string is turned into an object by the
    // library, so each flower becomes an object and not nested arrays.
    for (const CatFlowerData& f : d._listCatFlowerData)
        flowers.push_back({{"goalTime", f.goalTime},
                           {"witherRemainTime", f.witherRemainTime},
                           {"spawned", f.spawned},
                           {"catId", f.catId},
                           {"catIdBeforeWither", f.catIdBeforeWither}});
    r["_listCatFlowerData"] = flowers;
    json boosters = json::array();
    for (const BoosterData& b : d._listBoosterData)
        boosters.push_back({{"goalTime", b.goalTime}, {"eBooster", EnumText(b.eBooster)}});
    r["_listBoosterData"] = boosters;
    json equipment = json::array();
    for (const EquipmentData& e : d._listEquipmentData)
        equipment.push_back(
            {{"eEquipment", EnumText(e.eEquipment)}, {"level", e.level}, {"displayLevel", e.displayLevel}});
    r["_listEquipmentData"] = equipment;
    json collect = json::object();
    // The dictionary key and the entry's own id are both written, so a difference between them
    // shows in the dump.
    for (const auto& [k, c] : d._dicCatCollectData)
        collect[k] = {{"id", c.id},
                      {"count", c.count},
                      {"prevCount", c.prevCount},
                      {"isShowBook", c.isShowBook},
                      {"isShowGold", c.isShowGold},
                      {"isShowSilver", c.isShowSilver},
                      {"isShowBronze", c.isShowBronze}};
    r["_dicCatCollectData"] = collect;
    r["_nFoodIndex"] = d._nFoodIndex;
    r["_nLeaveTime"] = d._nLeaveTime;
    r["_bInfiniteRarePlus"] = d._bInfiniteRarePlus;
    r["_listTutorialWatch"] = d._listTutorialWatch;
    r["_catFlowerGrowData"] = Grow(d._catFlowerGrowData);
    r["_growStepTimer"] = d._growStepTimer.ToIso8601();
    r["_growStep"] = d._growStep;
    // Both branches are wrapped in json to give the conditional one type; an unset id becomes
    // null, distinct from an empty text.
    r["_catId"] = d._catId ? json(*d._catId) : json(nullptr);
    r["_seedId"] = d._seedId ? json(*d._seedId) : json(nullptr);
    r["_maxTall"] = d._maxTall;
    r["_dicBestTall"] = StringDictionary(d._dicBestTall);
    r["_dicHarvestCount"] = StringDictionary(d._dicHarvestCount);
    r["_dicCatDetailView"] = StringDictionary(d._dicCatDetailView);
    return r;
}

json PlayerRecordJson::Current() {
    const CommonData* data = UserData::Instance().commonData();
    return data ? ToJson(*data) : json::object();
}

}  // namespace Velqua
