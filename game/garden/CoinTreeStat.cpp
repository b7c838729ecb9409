/*
 * Prices and applies the upgrades that shorten the coin tree's spawn interval, and redraws the
 * panel. The player record and the configuration are read afresh for every redraw, price and
 * click, so no copy can go stale here. A click pays, raises the stored upgrade count, derives the
 * new interval from it and redraws through SetData, which ends in SetActiveUI. Count and interval
 * must change together: the price follows the count, while the offer follows the interval.
 */
#include "game/garden/CoinTreeStat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "game/save/RecordTables.h"
#include "game/save/UserData.h"
#include "game/shell/Debug.h"
#include "game/shell/Utility.h"
#include "game/sound/SoundManager.h"
#include "game/ui/LocalText.h"
#include "game/ui/PopupCommon.h"

namespace Velqua {

void CoinTreeStat::OnCreate() {
    if (_btnUpgrade) _btnUpgrade->onClick.AddListener([this] { OnClickUpgrade(); });
}

std::optional<CoinTreeStat::Tuning> CoinTreeStat::ReadTuning() {
    Tuning t;
    const std::pair<const char*, int*> keys[] = {
        {"grassSpawnSec", &t.grassSpawnSec},       {"initSpawnDecreaseSec", &t.initSpawnDecreaseSec},
        {"spawnDecreaseSec", &t.spawnDecreaseSec}, {"maxDecreaseSec", &t.maxDecreaseSec},
        {"initUpgradeCoin", &t.initUpgradeCoin},   {"upgradeCoin", &t.upgradeCoin}};
    bool complete = true;
    // The loop goes on after a missing key, so every key is looked up. A configured 0 counts as
    // present, because the optional is tested and not its value.
    for (const auto& [key, field] : keys) {
        std::optional<int> value = RecordTables::Config(key);
        if (value)
            *field = *value;
        else
            complete = false;
    }
    if (!complete) return std::nullopt;
    return t;
}

float CoinTreeStat::SpawnSecAfter(const Tuning& tuning, int nUpgradeCount) {
    // With 60 s, an initial decrease of 5 s and steps of 500, one upgrade gives 60 - (5 + 0.5) =
    // 54.5 and two give 54. A count of 0 would still take off the initial 5 s, so callers pass at
    // least 1.
    return static_cast<float>(tuning.grassSpawnSec) -
           (static_cast<float>(tuning.initSpawnDecreaseSec) +
            static_cast<float>(nUpgradeCount) * static_cast<float>(tuning.spawnDecreaseSec) / 1000.0f);
}

int CoinTreeStat::GetUpgradeCoin() const {
    const CommonData* record = UserData::Instance().commonData();
    std::optional<Tuning> tuning = ReadTuning();
    if (!record || !tuning) return 0;
    // The price is linear in the upgrades already bought: 100 to start and 50 per upgrade make 250
    // after three. The 64-bit sum cannot overflow before the clamp brings it back into int range.
    int64_t price =
        int64_t{tuning->initUpgradeCoin} + int64_t{tuning->upgradeCoin} * record->coinTreeUpgradeCount;
    return static_cast<int>(std::clamp<int64_t>(price, 0, INT32_MAX));
}

void CoinTreeStat::SetData() {
    const CommonData* record = UserData::Instance().commonData();
    std::optional<Tuning> tuning = ReadTuning();
    if (!record) return;
    const std::string format = LocalText::Get("s");
    if (_txtMakingSec) _txtMakingSec->SetText(Utility::UseStringBuilder(format, record->grassSpawnSec));
    if (tuning) {
        // The panel promises what the next purchase does: the first one takes the whole
        // initial decrease and one step at once.
        // Steps are thousandths of a second; the text does not show float noise.
        float decrease = record->grassSpawnSec - SpawnSecAfter(*tuning, record->coinTreeUpgradeCount + 1);
        decrease = std::round(decrease * 1000.0f) / 1000.0f;
        if (_txtDecreaseSec) _txtDecreaseSec->SetText(Utility::UseStringBuilder(format, decrease));
        if (_txtUpgradeCoin) _txtUpgradeCoin->SetText(std::to_string(GetUpgradeCoin()));
    }
    // Runs even without the configuration numbers, so that the offer is hidden then instead of
    // showing old texts.
    SetActiveUI();
}

void CoinTreeStat::SetActiveUI() {
    const CommonData* record = UserData::Instance().commonData();
    std::optional<Tuning> tuning = ReadTuning();
    // Without its numbers the panel cannot price an upgrade: it offers none.
    bool canUpgrade = record && tuning &&
                      record->grassSpawnSec > static_cast<float>(tuning->grassSpawnSec) -
                                                  static_cast<float>(tuning->maxDecreaseSec);
    if (_goContainer) _goContainer->SetActive(canUpgrade);
    if (_txtDecreaseSec) _txtDecreaseSec->gameObject()->SetActive(canUpgrade);
}

void CoinTreeStat::OnClickUpgrade() {
    SoundManager::Instance()->sfx()->Play(E_SFX::button);
    CommonData* record = UserData::Instance().commonData();
    std::optional<Tuning> tuning = ReadTuning();
    if (!record || !tuning) {
        Debug::LogError("CoinTreeStat.OnClickUpgrade: no player record or upgrade numbers; nothing bought");
        return;
    }
    // The price has to be taken before the count rises, or the player would pay for the upgrade
    // after this one. A balance equal to the price is enough.
    int price = GetUpgradeCoin();
    if (record->nyangCoin() < price) {
        PopupCommon::ShowLackCoin();
        return;
    }
    record->ConsumeCoin(price);
    ++record->coinTreeUpgradeCount;
    // Computed from the configured base and the new count, not by subtracting from the stored
    // interval, so rounding does not build up over many upgrades.
    record->grassSpawnSec = SpawnSecAfter(*tuning, record->coinTreeUpgradeCount);
    SetData();
}

}  // namespace Velqua
