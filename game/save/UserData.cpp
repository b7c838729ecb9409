/*
 * Keeps the open player record and the list of records to save, and connects the coin effect and
 * the cat table to that record. Both hooks look the record up at each call, so one installed later
 * is picked up.
 */
#include "game/save/UserData.h"

#include "game/effects/CommonEffect.h"
#include "game/shell/Debug.h"
#include "game/tables/Table_Cat.h"

namespace Velqua {

namespace {

// The cat table asks the player record which cats the equipment unlocks, and landed
// coins are credited to it.
void InstallRecordHooks() {
    CommonEffect::SetCreditAction([](int nQuantity) {
        if (CommonData* data = UserData::Instance().commonData()) data->AddCoin(nQuantity);
    });
    Table_Cat::SetRequiredEquipmentCheck([](const std::string& catId) {
        const CommonData* data = UserData::Instance().commonData();
        // With no record open, the check answers true.
        return data ? data->IsRequiredEquipment(catId) : true;
    });
}

}  // namespace

void UserData::Initialize() {
    // The template below appends to the list, so without clearing, a second call would keep saving
    // the earlier record too.
    _listData.clear();
    Initialize<CommonData>(_commonData);
    InstallRecordHooks();
}

void UserData::SetCommonData(std::shared_ptr<CommonData> data) {
    _listData.clear();
    _commonData = std::move(data);
    if (_commonData) _listData.push_back(_commonData);
    InstallRecordHooks();
}

void UserData::SaveAllToLocal() {
    for (const auto& data : _listData)
        if (data) data->Save();
}

void UserData::SetDataByTime() {
    if (_commonData) _commonData->CalculateOfflineTime();
}

CommonData& UserData::Record() {
    if (CommonData* data = Instance().commonData()) return *data;
    // This one object serves every early caller and is not put in _listData, so SaveAllToLocal
    // does not write it.
    static CommonData blank;
    static bool logged = false;
    if (!logged) {
        logged = true;
        Debug::LogError("UserData: the player record is not open yet");
    }
    return blank;
}

}  // namespace Velqua
