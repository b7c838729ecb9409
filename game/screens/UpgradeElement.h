// One row of the upgrade popup, serving one piece of equipment: the picture at the level
// the garden shows (which the arrows step through the levels owned), the level pips, and
// either the upgrade price, the lock naming the cat to collect first, or the max-level
// mark. It keeps nothing between shows; every show and press reads the record again.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/save/E_Equipment.h"

namespace Velqua {

struct Table_EquipmentRow;
class EquipmentData;

class UpgradeElement : public Engine::Component {
public:
    // Scene references, set by the template.
    Engine::Button* _buttonLeft = nullptr;
    Engine::Button* _buttonRight = nullptr;
    Engine::Image* _imageThumb = nullptr;
    Engine::GameObject* _goNoItem = nullptr;
    Engine::Text* _textLevel = nullptr;
    Engine::Text* _textNextCatId = nullptr;
    Engine::Text* _textCoin = nullptr;
    std::vector<Engine::GameObject*> _arrGoCircle;
    Engine::Button* _buttonLock = nullptr;
    Engine::Button* _buttonUpgrade = nullptr;
    Engine::GameObject* _goMaxLevel = nullptr;
    // Which piece this row serves; set in the template.
    E_Equipment eEquipment = E_Equipment::SPEAKER;

    // The piece's name in capitals ("SPEAKER", "WATER", "FENCE").
    void SetData(const std::string& strName);
    void SetDisplay();
    void OnClickLeft();
    void OnClickRight();
    void OnClickLock();
    void OnClickUpgrade();

    int selectedDisplayLevel() const { return _nSelectedDisplayLevel; }
    // The row of the owned level, or none when the table lacks it.
    const Table_EquipmentRow* row() const { return _row; }

protected:
    void OnCreate() override;

private:
    EquipmentData* Equipment() const;
    // Stores the display level chosen and shows it.
    void SetDisplayLevel(int nDisplayLevel);
    // Whether the required cat of the owned level has been collected.
    bool HasRequiredCat() const;

    std::string _strName;
    int _nSelectedDisplayLevel = 1;
    const Table_EquipmentRow* _row = nullptr;
};

}  // namespace Velqua
