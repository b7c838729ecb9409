#include "game/garden/CollectionAlarm.h"

#include "game/save/CommonData.h"
#include "game/save/PlayerPrefsManager.h"
#include "game/shell/GameConfig.h"
#include "game/tables/TableManager.h"

namespace Velqua::CollectionAlarm {

namespace {

constexpr E_Equipment kEquipment[] = {E_Equipment::SPEAKER, E_Equipment::WATER, E_Equipment::FENCE};

// The medal a count earns (0 gold, 1 silver, 2 bronze), or -1.
int MedalAt(int nCount) {
    switch (nCount) {
        case GameConfig::MEDAL_GOLD:
            return 0;
        case GameConfig::MEDAL_SILVER:
            return 1;
        case GameConfig::MEDAL_BRONZE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

std::vector<SequenceAlarmParam> ForHarvest(const CommonData& data, const std::string& catId, int nCount) {
    std::vector<SequenceAlarmParam> out;
    if (catId.empty()) return out;
    if (int medal = MedalAt(nCount); medal >= 0) out.emplace_back("PopupMedalGet", catId, medal);
    if (nCount != 1) return out;
    out.emplace_back("PopupNewFind", catId, 0);
    // The upgrade of each piece waits for the required cat of its current level.
    const TableManager* tables = TableManager::InstanceIfExists();
    if (!tables) return out;
    for (E_Equipment e : kEquipment) {
        int level = data.GetEquipmentLevel(e);
        if (level >= GameConfig::EQUIPMENT_MAX_LEVEL) continue;
        const Table_EquipmentRow* row =
            tables->GetEquipmentRow(std::string(EnumName(e)) + "_" + std::to_string(level));
        if (row && row->required_cat == catId)
            out.emplace_back("PopupUnlockEquipment", catId, static_cast<int>(e));
    }
    return out;
}

void OnHarvest(const CommonData& data, const std::string& catId, int nCount) {
    std::vector<SequenceAlarmParam> alarms = ForHarvest(data, catId, nCount);
    if (alarms.empty()) return;
    for (const SequenceAlarmParam& alarm : alarms) {
        // A new cat or a medal is something new in the book; an unlocked upgrade in the
        // upgrade screen.
        PlayerPrefsManager::SetInt(alarm.popupName == "PopupUnlockEquipment" ? "auib" : "acbib", 1);
    }
    Lobby* lobby = Lobby::InstanceIfExists();
    if (!lobby) return;
    lobby->SetAlarmBadges();
    for (SequenceAlarmParam& alarm : alarms) lobby->AddAlarmPopup(std::move(alarm));
}

}  // namespace Velqua::CollectionAlarm
