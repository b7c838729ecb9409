// The player record: coins, the cat growing in the pot with its grow step and care
// stats, the thirty fruit slots of the coin tree, equipment, boosters and perks, the
// collection book, best heights, cool-down and advert times, the active food and the
// tutorial pages seen. Screens read and change it directly; it is saved whole, and
// CalculateOfflineTime applies the time spent away when the game comes back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/time/DateTime.h"
#include "engine/util/OrderedMap.h"
#include "game/save/AbstractData.h"
#include "game/save/BoosterData.h"
#include "game/save/CatCollectData.h"
#include "game/save/CatFlowerData.h"
#include "game/save/CatFlowerGrowData.h"
#include "game/save/E_Booster.h"
#include "game/save/E_Equipment.h"
#include "game/save/E_GoalTime.h"
#include "game/save/E_Stat.h"
#include "game/save/EquipmentData.h"

namespace Velqua {

struct Table_CatRow;

class CommonData : public AbstractData<CommonData> {
public:
    using E_GoalTime = Velqua::E_GoalTime;
    using E_Booster = Velqua::E_Booster;
    using E_Equipment = Velqua::E_Equipment;
    using E_Stat = Velqua::E_Stat;
    template <class K, class V>
    using Dictionary = Engine::OrderedMap<K, V>;

    static constexpr int FOOD_INDEX = 3;

    // ---- record lifecycle ----
    void FirstLaunch() override;
    void Initialize() override;
    void Save() override;
    // The record as of now is what a save writes: its leave time is set to now.
    void MarkLeaveTime() { _nLeaveTime = GetDiffFromStandard(); }

    // Standard seconds: whole seconds from 1 January 2020 00:00 local time to the local
    // clock, rounded half to even. Past the 32-bit range it stays at the limit.
    static int GetDiffFromStandard();
    // A clock outside what standard seconds can count (1951-12-13 … 2038-01-19 and on
    // to 2088 in the unsigned range is not used) counts as the nearest end, said once a run.
    static int DiffFromStandard(const Engine::DateTime& localNow);
    // Standard seconds plus or minus a span, saturating at the ends of the range.
    static int AddStandard(int64_t standard, int64_t seconds);
    // Timers set while the device clock was far ahead come back to at most their own
    // length from now (run with the time away).
    void BringBackFarFutureTimers();
    static Engine::DateTime StandardDate() { return Engine::DateTime(2020, 1, 1, 0, 0, 0); }

    // ---- coins ----
    void AddCoin(int n);
    void ConsumeCoin(int n);
    // The lobby refreshes its coin text through this after every coin change.
    static void SetCoinChangedListener(std::function<void()> listener) {
        CoinChanged() = std::move(listener);
    }

    // ---- the pot ----
    void ResetData();
    void SetSeed(const std::string& seedId) { _seedId = seedId; }
    void SetGrowCat(const std::string& catId);
    void SetGrowStepTimer(int growStep);
    void DecreaseGrowStepTime(double seconds);
    void SetBestTall(const std::string& id, int tall);
    int GetBestTall(const std::string& id) const;
    void AddHarvestCount(const std::string& id);
    int GetHarvestCount(const std::string& id) const;
    void SetCatDetailView(const std::string& id);
    bool GetCatNew(const std::string& id) const;
    int GetCatsByGroup(int group) const;

    // ---- tutorials ----
    bool IsAvailableTutorial(int nType) const;
    void SetTutorialWatched(int nType);

    // ---- food and goal times ----
    void SetFoodIndex(int nFoodIndex);
    static std::string GetFoodId(int nIndex);
    bool IsExistFood() const { return true; }
    void SetCoolTime(E_GoalTime eGoalTime, int nAddTime);
    int GetCoolTime(E_GoalTime eGoalTime);
    void CreateCoolTime(E_GoalTime eGoalTime);

    // ---- fruit slots, boosters, equipment, collection ----
    CatFlowerData& GetCatFlowerData(int nIndex) { return _listCatFlowerData.at(static_cast<size_t>(nIndex)); }
    BoosterData& GetBoosterData(E_Booster eBooster) {
        return _listBoosterData.at(static_cast<size_t>(eBooster));
    }
    const BoosterData& GetBoosterData(E_Booster eBooster) const {
        return _listBoosterData.at(static_cast<size_t>(eBooster));
    }
    void AddGoalTime(E_Booster eBooster, int nSeconds) { GetBoosterData(eBooster).AddTime(nSeconds); }
    EquipmentData* GetEquipmentData(E_Equipment eEquipment);
    const EquipmentData* GetEquipmentData(E_Equipment eEquipment) const;
    // The owned level of a piece (1 when the record has no entry for it).
    int GetEquipmentLevel(E_Equipment eEquipment) const;
    bool IsRequiredEquipment(const std::string& strCatId) const;
    CatCollectData& GetCatCollectData(const std::string& strCatId);
    void AddCatCollectData(const std::string& strId);
    void PurchaseRarePlus() { _bInfiniteRarePlus = true; }

    // ---- the rare choice and time away ----
    std::string GetCatId();
    // The weight of a Cat row in the rare choice, with the bonus factors summed.
    static float RareWeight(const Table_CatRow& row, float bonus);
    // The sum of the rare bonus factors of the current boosters, perk, speaker and food.
    float RareBonus() const;
    void CalculateOfflineTime();

    // ---- accessors ----
    int nyangCoin() const { return _nNyangCoin; }
    const std::string& CatId() const { return _catId ? *_catId : Empty(); }
    const std::string& SeedId() const { return _seedId ? *_seedId : Empty(); }
    Dictionary<E_GoalTime, int>& goalTimeDic() { return _dicGoalTime; }
    std::vector<CatFlowerData>& catFlowerDataList() { return _listCatFlowerData; }
    Dictionary<std::string, CatCollectData>& catCollectDataDic() { return _dicCatCollectData; }
    int foodIndex() const { return _nFoodIndex; }
    // Standard seconds of the last time the player left (0 before the first leave).
    int leaveTime() const { return _nLeaveTime; }
    bool infiniteRarePlus() const { return _bInfiniteRarePlus; }
    Velqua::CatFlowerGrowData& CatFlowerGrowData() { return _catFlowerGrowData; }
    Engine::DateTime GrowStepTimer() const { return _growStepTimer; }
    int GrowStep() const { return _growStep; }
    float MaxTall() const { return _maxTall; }
    bool IsAvailableGrow() const { return _growStep > 0; }

    // ---- stored members, in stored order ----
    int catGrowTall = 0;
    Engine::DateTime coinTreeAdTime;
    Engine::DateTime growStepAdTime;
    bool isIapLong = false;
    bool isIapSpeed = false;
    Engine::DateTime defendHealthTime;
    Engine::DateTime defendHappinessTime;
    float grassSpawnSec = 0;
    int coinTreeUpgradeCount = 0;
    Engine::DateTime happinessFreeTime;
    Engine::DateTime happinessAdTime;
    Engine::DateTime fullnessFreeTime;
    Engine::DateTime fullnessAdTime;
    Engine::DateTime healthFreeTime;
    Engine::DateTime healthAdTime;
    int _nNyangCoin = 0;
    Dictionary<E_GoalTime, int> _dicGoalTime;
    std::vector<CatFlowerData> _listCatFlowerData;
    std::vector<BoosterData> _listBoosterData;
    std::vector<EquipmentData> _listEquipmentData;
    Dictionary<std::string, CatCollectData> _dicCatCollectData;
    int _nFoodIndex = FOOD_INDEX;
    int _nLeaveTime = 0;
    bool _bInfiniteRarePlus = false;
    std::vector<int> _listTutorialWatch;
    Velqua::CatFlowerGrowData _catFlowerGrowData;
    Engine::DateTime _growStepTimer;
    int _growStep = 0;
    std::optional<std::string> _catId;   // none until a cat grows
    std::optional<std::string> _seedId;  // none until a seed is planted
    float _maxTall = 0;
    std::optional<Dictionary<std::string, int>> _dicBestTall;
    std::optional<Dictionary<std::string, int>> _dicHarvestCount;
    std::optional<Dictionary<std::string, bool>> _dicCatDetailView;

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    static std::function<void()>& CoinChanged() {
        static std::function<void()> listener;
        return listener;
    }
    // Gives a loaded record every slot, booster and piece of equipment the game indexes.
    void RepairLists();

    // Scratch list of the rare choice; not stored.
    std::vector<const Table_CatRow*> _listCatRow;
};

}  // namespace Velqua
