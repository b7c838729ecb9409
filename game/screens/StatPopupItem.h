// One care command in a stat popup: its icon, name and stat-change badges, and the one
// way it is paid for (free on a cool-down, a rewarded advert on a cool-down, or coins).
// While the popup is open a check refreshes both cool-down labels once a second. The
// cool-downs belong to the stat kind, not the command, and live in the player record as
// the moment each button is available again, so they run on while the game is closed.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/time/DateTime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/save/E_Stat.h"

namespace Velqua {

struct Table_CommandRow;
class CommonData;

class StatPopupItem : public Engine::Component {
public:
    static constexpr size_t STAT_COUNT = 3;

    // Set in the template: the command row this item shows.
    std::string _commandId;

    // Scene references, set by the template. Badges are indexed by E_Stat.
    Engine::Image* _imgIcon = nullptr;
    Engine::Text* _txtName = nullptr;
    std::array<Engine::GameObject*, STAT_COUNT> _goStats{};
    std::array<Engine::Text*, STAT_COUNT> _txtStats{};
    Engine::Button* _btnFree = nullptr;
    Engine::Text* _txtFree = nullptr;
    Engine::Button* _btnAd = nullptr;
    Engine::Text* _txtAd = nullptr;
    Engine::Button* _btnBuy = nullptr;
    Engine::Text* _txtBuyPrice = nullptr;

    // Reads the row and the texts again and restarts the cool-down check.
    void SetData();
    void OnClickFree();
    void OnClickAd();
    void OnClickBuy();
    void OnRewardADAndTake();
    void SetStatData();
    // Refreshes both cool-down labels and buttons from the stored moments.
    void SetTexts();
    void SetStat(int index, int value, bool isPlus);

    // The stored moment for the stat kind; the current time for any other type.
    static Engine::DateTime GetFreeTime(const std::string& type);
    static Engine::DateTime GetAdTime(const std::string& type);
    // The stat kind of a command table name ("HAPPINESS", "FOOD", "HEALTH").
    static std::optional<E_Stat> StatOf(const std::string& name);

    const Table_CommandRow* row() const { return _row; }

protected:
    void OnCreate() override;

private:
    Engine::Task CheckRoutine();
    void StopCheck();
    // SetTexts on this row and every row of the popup with the same stat kind.
    void SetTextsOfKind();
    // Moves the shown badges into the first slots, in stat order, so no gap opens.
    void StackBadges();
    // The record's moment for the type, or none for an unknown type or without a record.
    static Engine::DateTime* FreeTimeOf(const std::string& type);
    static Engine::DateTime* AdTimeOf(const std::string& type);
    static void SetLabel(Engine::Button* button, Engine::Text* label, const Engine::DateTime& moment,
                         const Engine::DateTime& now, const std::string& strFree);

    // The badges' places as the template made them, top first.
    std::array<Engine::Vector2, STAT_COUNT> _badgeSlots{};
    const Table_CommandRow* _row = nullptr;
    std::string _strFree;
    Engine::TaskHandle _checkTask;
};

}  // namespace Velqua
