// The pictures many screens share, handed out by number: equipment by level, cat faces,
// bodies and lower halves by cat number, foods, medals and the stat commands' icons. The
// scene may set the lists; whatever it leaves empty is filled from the packaged art.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "game/shell/SceneSingleton.h"

namespace Velqua {

// The record's equipment kinds (game/save/E_Equipment.h).
enum class E_Equipment : int;

class CommonResource : public SceneSingleton<CommonResource> {
public:
    // Cat pictures drawn for numbers 1 to this.
    static constexpr int CAT_PICTURE_COUNT = 60;

    std::vector<Engine::Sprite> _arrSpriteEquipmentRadio;
    std::vector<Engine::Sprite> _arrSpriteEquipmentWater;
    std::vector<Engine::Sprite> _arrSpriteEquipmentFence;
    std::vector<Engine::Sprite> _arrSpriteCatFace;
    std::vector<Engine::Sprite> _arrSpriteCatBody;
    std::vector<Engine::Sprite> _arrSpriteCatLower;
    std::vector<Engine::Sprite> _arrSpriteFood;
    std::vector<Engine::Sprite> _arrSpriteMedal;  // gold, silver, bronze
    std::vector<Engine::Sprite> _arrSpriteHappiness;
    std::vector<Engine::Sprite> _arrSpriteFullness;
    std::vector<Engine::Sprite> _arrSpriteHealth;
    Engine::Sprite _spriteSeed01;
    Engine::Sprite _spriteSeed02;

    void VelqAwake() override;

    // The number of a cat id, which selects its pictures: the integer after the first "-"
    // ("OWO-03" is 3); 0 when there is none.
    static int CatNumber(const std::string& strCatId);

    // Level 1 is the first picture; an empty sprite for another equipment value. The
    // equipment value picks the list: 0 speaker (radio), 1 water, 2 fence.
    Engine::Sprite GetEquipmentSprite(E_Equipment eEquipment, int nLevel) const;
    Engine::Sprite GetCatFace(int n) const;
    Engine::Sprite GetCatBody(int n) const;
    Engine::Sprite GetCatLower(int n) const;
    // Numbers below 1 give no picture.
    Engine::Sprite GetFood(int nFoodIndex) const;
    // 0 gold, 1 silver, 2 bronze.
    Engine::Sprite GetMedal(int n) const;
    Engine::Sprite GetHappiness(int index) const;
    Engine::Sprite GetFullness(int index) const;
    Engine::Sprite GetHealth(int index) const;

private:
    // Entry i of the list; out of range is a caller error, logged, with no picture.
    static Engine::Sprite At(const std::vector<Engine::Sprite>& list, int i, const char* what);
};

}  // namespace Velqua
