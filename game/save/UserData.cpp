#include "game/save/UserData.h"

#include "game/tables/Table_Cat.h"

namespace Velqua {

namespace {

// The cat table asks the player record which cats the equipment unlocks.
void InstallEquipmentCheck() {
    Table_Cat::SetRequiredEquipmentCheck([](const std::string& catId) {
        const CommonData* data = UserData::Instance().commonData();
        return data ? data->IsRequiredEquipment(catId) : true;
    });
}

}  // namespace

void UserData::Initialize() {
    _listData.clear();
    Initialize<CommonData>(_commonData);
    InstallEquipmentCheck();
}

void UserData::SetCommonData(std::shared_ptr<CommonData> data) {
    _listData.clear();
    _commonData = std::move(data);
    if (_commonData) _listData.push_back(_commonData);
    InstallEquipmentCheck();
}

void UserData::SaveAllToLocal() {
    for (const auto& data : _listData)
        if (data) data->Save();
}

void UserData::SetDataByTime() {
    if (_commonData) _commonData->CalculateOfflineTime();
}

}  // namespace Velqua
