// The store reserved for requests to be sent to a server later, in the "packet" folder
// of the current user. This build writes nothing into it and sends nothing; it counts the
// requests to send, so the reachability watch can be followed.
#pragma once

#include "game/save/LocalManagerBase.h"

namespace Velqua {

class LocalPacketManager : public LocalManagerBase<LocalPacketManager> {
public:
    LocalPacketManager() = default;
    void SetFolderPath() override { _strSubFolderPath = "packet"; }
    void SendAllToServer() { ++_nSendAllToServerCount; }
    int sendAllToServerCount() const { return _nSendAllToServerCount; }

private:
    int _nSendAllToServerCount = 0;
};

}  // namespace Velqua
