/*
 * Goes back to food index 0 whenever the record's FOOD cool time is used up.
 */
#include "game/garden/Food.h"

#include "game/save/UserData.h"

namespace Velqua {

void Food::Update() {
    if (!_bInitialize) return;
    CommonData* record = UserData::Instance().commonData();
    if (record && record->GetCoolTime(E_GoalTime::FOOD) <= 0) record->SetFoodIndex(0);
}

}  // namespace Velqua
