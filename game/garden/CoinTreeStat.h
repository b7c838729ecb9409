// The coin tree's upgrade panel: the current spawn interval, how much the next upgrade
// takes off and its price. Buying an upgrade shortens the interval until the largest
// total decrease is reached; from then on only the interval is shown.
#pragma once

#include <optional>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Velqua {

class CoinTreeStat : public Engine::Component {
public:
    // Scene references.
    Engine::GameObject* _goContainer = nullptr;
    Engine::Text* _txtMakingSec = nullptr;
    Engine::Text* _txtDecreaseSec = nullptr;
    Engine::Text* _txtUpgradeCoin = nullptr;
    Engine::Button* _btnUpgrade = nullptr;

    // The configuration numbers the upgrade works with; none (logged) when one is missing.
    struct Tuning {
        int grassSpawnSec = 0;
        int initSpawnDecreaseSec = 0;
        int spawnDecreaseSec = 0;  // thousandths of a second per upgrade
        int maxDecreaseSec = 0;
        int initUpgradeCoin = 0;
        int upgradeCoin = 0;
    };
    static std::optional<Tuning> ReadTuning();
    // The spawn interval after that many upgrades, in single-precision floats as stored.
    static float SpawnSecAfter(const Tuning& tuning, int nUpgradeCount);

    void SetData();
    // The price of the next upgrade; 0 when the configuration is incomplete.
    int GetUpgradeCoin() const;
    void SetActiveUI();
    void OnClickUpgrade();

protected:
    void OnCreate() override;
};

}  // namespace Velqua
