/*
 * Holds the process's current notification service and a recorder that lists what is scheduled
 * without delivering it.
 */
#include "engine/services/LocalNotifications.h"

#include <algorithm>

#include "engine/time/Clock.h"

namespace Velqua::Engine {

namespace {
std::shared_ptr<LocalNotifications>& Slot() {
    static std::shared_ptr<LocalNotifications> s;
    return s;
}
}  // namespace

LocalNotifications* LocalNotifications::Current() {
    return Slot().get();
}

void LocalNotifications::SetCurrent(std::shared_ptr<LocalNotifications> service) {
    Slot() = std::move(service);
}

void RecordingLocalNotifications::Send(const LocalNotification& notification) {
    // Removing the old entry first keeps ids unique and moves a rescheduled one to the end.
    Cancel(notification.id);
    _scheduled.push_back(notification);
    // The due time is set on the stored copy, replacing whatever the caller had in it.
    _scheduled.back().due = DeviceClock::UtcNow().AddSeconds(notification.delaySeconds);
}

void RecordingLocalNotifications::Cancel(int id) {
    std::erase_if(_scheduled, [id](const LocalNotification& n) { return n.id == id; });
}

}  // namespace Velqua::Engine
