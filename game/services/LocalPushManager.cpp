#include "game/services/LocalPushManager.h"

#include "engine/services/LocalNotifications.h"

namespace Velqua {

void LocalPushManager::SendLocalPushNotification(const std::string& strTitle_, const std::string& strLabel_,
                                                 int nNotiID_, int nSecondTime_) {
    SendLocalPushNotification(strTitle_, strLabel_, nNotiID_, nSecondTime_, Color{});
}

void LocalPushManager::SendLocalPushNotification(const std::string& strTitle_, const std::string& strLabel_,
                                                 int nNotiID_, int nSecondTime_, Color nColor_) {
    Engine::LocalNotifications* service = Engine::LocalNotifications::Current();
    if (!service) return;
    Engine::LocalNotification n;
    n.id = nNotiID_;
    n.delaySeconds = nSecondTime_;
    n.title = strTitle_;
    n.text = strLabel_;
    n.red = nColor_.r;
    n.green = nColor_.g;
    n.blue = nColor_.b;
    n.alpha = nColor_.a;
    n.silent = false;
    service->Send(n);
}

void LocalPushManager::CancelLocalPushNotification(int nNotiID_) {
    if (Engine::LocalNotifications* service = Engine::LocalNotifications::Current())
        service->Cancel(nNotiID_);
}

void LocalPushManager::CancelAllLocalPushNotification() {
    for (int id : idList) CancelLocalPushNotification(id);
}

}  // namespace Velqua
