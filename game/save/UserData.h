// Owner of the player's records: opens the player record once at start-up (or makes a
// first-launch one), saves every record when the game pauses or quits, and applies the
// time spent away when it comes back.
#pragma once

#include <memory>
#include <vector>

#include "game/save/CommonData.h"
#include "game/save/CommonDataRecord.h"
#include "game/save/IData.h"
#include "game/save/SaveProblemNotice.h"
#include "game/shell/Singleton.h"

namespace Velqua {

class UserData : public Singleton<UserData> {
public:
    UserData() = default;

    void Initialize();
    // Opens the record from local data, or makes a first-launch one; then prepares it.
    template <class T>
    void Initialize(std::shared_ptr<T>& data_) {
        data_ = std::make_shared<T>();
        LocalDataManager& store = LocalDataManager::Instance();
        if (!store.Open<T>(*data_)) {
            // Neither the file nor its backup could be read: a new garden, and the player
            // hears where the old one was kept.
            if (store.lastOpenStatus() == RecordFile::ReadStatus::Unreadable)
                SaveProblemNotice::ShowRecordKeptAside(store.lastAsidePath());
            data_ = std::make_shared<T>();
            data_->FirstLaunch();
        }
        data_->Initialize();
        _listData.push_back(data_);
    }
    void SaveAllToLocal();
    void SetDataByTime();

    // None until Initialize has run.
    CommonData* commonData() const { return _commonData.get(); }
    const std::shared_ptr<CommonData>& commonDataShared() const { return _commonData; }
    // The open record for the screens, which are built after it is opened. Before that
    // (a fault of the caller) it logs once and answers with a blank record, not a crash.
    static CommonData& Record();
    // Installs a record directly (tests and tools); it is saved with the others.
    void SetCommonData(std::shared_ptr<CommonData> data);

private:
    std::vector<std::shared_ptr<IData>> _listData;
    std::shared_ptr<CommonData> _commonData;
};

}  // namespace Velqua
