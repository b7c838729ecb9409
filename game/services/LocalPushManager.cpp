/*
 * Turns reminder requests into Engine::LocalNotification objects for the device's service. The
 * After-Quit methods pick a row of AFTER_QUIT_REMINDERS, AfterQuit looks its text up, and the
 * colour overload of SendLocalPushNotification fills in and sends the notification. No state is
 * kept here about what is scheduled, so cancelling goes by id alone.
 */
#include "game/services/LocalPushManager.h"

#include "engine/services/LocalNotifications.h"
#include "game/ui/LocalText.h"

namespace Velqua {

void LocalPushManager::SendLocalPushNotification(const std::string& strTitle_, const std::string& strLabel_,
                                                 int nNotiID_, int nSecondTime_) {
    SendLocalPushNotification(strTitle_, strLabel_, nNotiID_, nSecondTime_, Color{});
}

void LocalPushManager::SendLocalPushNotification(const std::string& strTitle_, const std::string& strLabel_,
                                                 int nNotiID_, int nSecondTime_, Color nColor_) {
    Engine::LocalNotifications* service = Engine::LocalNotifications::Current();
    // Without a notification service the request is dropped silently, and the caller is not told.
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
    // idList also holds AFTER_QUIT_NO_FOOD, so the food reminder goes too; an id missing from the
    // list would stay scheduled.
    for (int id : idList) CancelLocalPushNotification(id);
}

void LocalPushManager::SendAllLocalPush() {
    std::string title = LocalText::Get("Push_Title");
    AfterQuit1(title);
    AfterQuit2(title);
    AfterQuit3(title);
    AfterQuit4(title);
}

void LocalPushManager::AfterQuit(const AfterQuitReminder& reminder, const std::string& strTitle) {
    // The text is fetched now, at scheduling, not when the reminder fires. Row 0 sends "Push_1h"
    // under id 1 after 3600 seconds.
    SendLocalPushNotification(strTitle, LocalText::Get(reminder.strLabelID), reminder.nNotiID,
                              reminder.nSecondTime);
}

void LocalPushManager::AfterQuit1(const std::string& strTitle) {
    AfterQuit(AFTER_QUIT_REMINDERS[0], strTitle);
}
void LocalPushManager::AfterQuit2(const std::string& strTitle) {
    AfterQuit(AFTER_QUIT_REMINDERS[1], strTitle);
}
void LocalPushManager::AfterQuit3(const std::string& strTitle) {
    AfterQuit(AFTER_QUIT_REMINDERS[2], strTitle);
}
void LocalPushManager::AfterQuit4(const std::string& strTitle) {
    AfterQuit(AFTER_QUIT_REMINDERS[3], strTitle);
}

}  // namespace Velqua
