/*
 * Loads the shared pictures once on waking and then serves them from lists by number. VelqAwake
 * fills whatever the scene left empty, and the getters turn their numbers, mostly counted from 1,
 * into list indexes for At, which checks the range. Callers holding a cat id get the number for
 * the cat getters from CatNumber.
 */
#include "game/shell/CommonResource.h"

#include <cctype>
#include <cstdio>

#include "game/shell/Debug.h"

namespace Velqua {

namespace {

// The pattern must hold exactly one integer conversion. Files count from 1 and the list from 0, so
// "cats/cat_face_%02d.svg" loads cat_face_07.svg into index 6.
std::vector<Engine::Sprite> Numbered(const char* pattern, int count) {
    std::vector<Engine::Sprite> out;
    char path[96];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(path, sizeof path, pattern, i);
        out.push_back(Engine::Sprite::Load(path));
    }
    return out;
}

void FillIfEmpty(std::vector<Engine::Sprite>& list, const char* pattern, int count) {
    // A list the scene has set is kept whole, even if it is shorter than count; missing entries
    // are not topped up.
    if (list.empty()) list = Numbered(pattern, count);
}

}  // namespace

void CommonResource::VelqAwake() {
    FillIfEmpty(_arrSpriteEquipmentRadio, "items/speaker_%d.svg", 4);
    FillIfEmpty(_arrSpriteEquipmentWater, "items/water_%d.svg", 4);
    FillIfEmpty(_arrSpriteEquipmentFence, "items/fence_%d.svg", 4);
    FillIfEmpty(_arrSpriteCatFace, "cats/cat_face_%02d.svg", CAT_PICTURE_COUNT);
    FillIfEmpty(_arrSpriteCatBody, "cats/cat_body_%02d.svg", CAT_PICTURE_COUNT);
    FillIfEmpty(_arrSpriteCatLower, "cats/cat_lower_%02d.svg", CAT_PICTURE_COUNT);
    FillIfEmpty(_arrSpriteFood, "items/Food_%d.svg", 5);
    // These files are named by metal, not number, so the order written here is what gives GetMedal
    // its indexes.
    if (_arrSpriteMedal.empty())
        _arrSpriteMedal = {Engine::Sprite::Load("items/medal_gold.svg"),
                           Engine::Sprite::Load("items/medal_silver.svg"),
                           Engine::Sprite::Load("items/medal_bronze.svg")};
    FillIfEmpty(_arrSpriteHappiness, "items/happiness_%d.svg", 4);
    FillIfEmpty(_arrSpriteFullness, "items/fullness_%d.svg", 4);
    FillIfEmpty(_arrSpriteHealth, "items/health_%d.svg", 4);
    if (!_spriteSeed01) _spriteSeed01 = Engine::Sprite::Load("garden/SEED-01.svg");
    if (!_spriteSeed02) _spriteSeed02 = Engine::Sprite::Load("garden/SEED-02.svg");
}

int CommonResource::CatNumber(const std::string& strCatId) {
    size_t dash = strCatId.find('-');
    if (dash == std::string::npos) return 0;
    int n = 0;
    // Reading stops at the first character that is not a digit: "OWO-12b" gives 12, and "OWO-"
    // gives 0. The cast is needed because isdigit is undefined for negative char values.
    for (size_t i = dash + 1; i < strCatId.size() && std::isdigit(static_cast<unsigned char>(strCatId[i]));
         ++i) {
        n = n * 10 + (strCatId[i] - '0');
        if (n > 1000000) return 0;  // no cat has such a number; keeps a garbled id from overflowing
    }
    return n;
}

Engine::Sprite CommonResource::At(const std::vector<Engine::Sprite>& list, int i, const char* what) {
    // The negative test comes first; cast to size_t, -1 would become a huge number.
    if (i < 0 || static_cast<size_t>(i) >= list.size()) {
        Debug::LogError(std::string("CommonResource: no ") + what + " picture at entry " + std::to_string(i) +
                        " of " + std::to_string(list.size()));
        return {};
    }
    return list[static_cast<size_t>(i)];
}

Engine::Sprite CommonResource::GetEquipmentSprite(E_Equipment eEquipment, int nLevel) const {
    // The header only declares E_Equipment without its enumerators, so the cases are plain
    // integers.
    switch (static_cast<int>(eEquipment)) {
        case 0:
            return At(_arrSpriteEquipmentRadio, nLevel - 1, "speaker");
        case 1:
            return At(_arrSpriteEquipmentWater, nLevel - 1, "water");
        case 2:
            return At(_arrSpriteEquipmentFence, nLevel - 1, "fence");
    }
    return {};
}

Engine::Sprite CommonResource::GetCatFace(int n) const {
    return At(_arrSpriteCatFace, n - 1, "cat face");
}
Engine::Sprite CommonResource::GetCatBody(int n) const {
    return At(_arrSpriteCatBody, n - 1, "cat body");
}
Engine::Sprite CommonResource::GetCatLower(int n) const {
    return At(_arrSpriteCatLower, n - 1, "cat lower");
}
Engine::Sprite CommonResource::GetFood(int nFoodIndex) const {
    // A number below 1 gives an empty sprite without a log line, as it does for the stat icons.
    // The cat getters have no such test, so cat number 0 reaches At as -1 and is logged as an
    // error.
    return nFoodIndex < 1 ? Engine::Sprite{} : At(_arrSpriteFood, nFoodIndex - 1, "food");
}
Engine::Sprite CommonResource::GetMedal(int n) const {
    // Medals count from 0, so nothing is subtracted here.
    return At(_arrSpriteMedal, n, "medal");
}
Engine::Sprite CommonResource::GetHappiness(int index) const {
    return index < 1 ? Engine::Sprite{} : At(_arrSpriteHappiness, index - 1, "happiness");
}
Engine::Sprite CommonResource::GetFullness(int index) const {
    return index < 1 ? Engine::Sprite{} : At(_arrSpriteFullness, index - 1, "fullness");
}
Engine::Sprite CommonResource::GetHealth(int index) const {
    return index < 1 ? Engine::Sprite{} : At(_arrSpriteHealth, index - 1, "health");
}

}  // namespace Velqua
