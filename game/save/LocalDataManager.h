// The store of the player's own records (the player record, the saved timers), kept in
// the "data" folder of the current user.
#pragma once

#include "game/save/LocalManagerBase.h"

namespace Velqua {

class LocalDataManager : public LocalManagerBase<LocalDataManager> {
public:
    LocalDataManager() = default;
    void SetFolderPath() override { _strSubFolderPath = "data"; }
};

}  // namespace Velqua
