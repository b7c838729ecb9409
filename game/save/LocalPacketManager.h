// The store reserved for requests to be sent to a server later, in the "packet" folder
// of the current user. This build writes nothing into it and sends nothing.
#pragma once

#include "game/save/LocalManagerBase.h"

namespace Velqua {

class LocalPacketManager : public LocalManagerBase<LocalPacketManager> {
public:
    LocalPacketManager() = default;
    void SetFolderPath() override { _strSubFolderPath = "packet"; }
    void SendAllToServer() {}
};

}  // namespace Velqua
