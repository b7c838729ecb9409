/*
 * Registers for status changes on waking, queues each one for the main thread with its status
 * copied in, and unregisters on Term.
 */
#include "game/services/IRVManager.h"

#include "game/save/LocalPacketManager.h"
#include "game/shell/MainThreadQueue.h"

namespace Velqua {

void IRVManager::VelqAwake() {
    _checker = Engine::Reachability::Current();
    if (!_checker) return;
    // The starting status is only remembered; nothing is sent until a change is reported.
    _nReportedStatus = _checker->status();
    MainThreadQueue* queue = MainThreadQueue::Instance();
    Engine::Handle<IRVManager> self = this;
    _checker->SetOnStatusChanged([queue, self](int status) {
        queue->AddThread([self, status] {
            if (IRVManager* manager = self.Get()) manager->NetStatusChanged(status);
        });
    });
}

void IRVManager::Term() {
    // Returns once no status change is being handed over any more.
    if (_checker) _checker->SetOnStatusChanged(nullptr);
    _checker = nullptr;
}

int IRVManager::currentNetStatus() const {
    return _checker ? _checker->status() : Engine::Reachability::OFFLINE;
}

void IRVManager::NetStatusChanged(int newStatus) {
    _nReportedStatus = newStatus;
    CheckCurrentNetStatus();
}

void IRVManager::CheckCurrentNetStatus() {
    // Tests the reported status, not the live one: if VERIFIED is quickly followed by OFFLINE, the
    // first queued call still sends.
    if (_nReportedStatus == Engine::Reachability::VERIFIED) LocalPacketManager::Instance().SendAllToServer();
}

}  // namespace Velqua
