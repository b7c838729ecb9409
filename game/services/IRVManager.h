// Watches the internet-reachability checker. Its status-changed event may come from any
// thread and is handed to the main thread; every change to verified asks the local packet
// store to send what it holds to the server.
#pragma once

#include "engine/services/Reachability.h"
#include "game/shell/SceneSingleton.h"

namespace Velqua {

class IRVManager : public SceneSingleton<IRVManager> {
public:
    void VelqAwake() override;
    void Term() override;

    // The checker's status now (offline without a checker).
    int currentNetStatus() const;
    // On the main thread, with the status the checker changed to.
    void NetStatusChanged(int newStatus);
    void CheckCurrentNetStatus();

private:
    Engine::Reachability* _checker = nullptr;
    // The status of the last change handed over. The checker works on another thread and may
    // already have moved on, so each change is judged by the status it reported.
    int _nReportedStatus = Engine::Reachability::OFFLINE;
};

}  // namespace Velqua
