// The device's local notifications: a text scheduled under an id to appear after a delay,
// and cancelled by id. A backend provides the real service; the recording one keeps what
// is scheduled, for tests and the headless driver, where nothing is ever delivered.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/time/DateTime.h"

namespace Velqua::Engine {

struct LocalNotification {
    int id = 0;
    int delaySeconds = 0;
    std::string title;
    std::string text;
    // Small-icon colour, 0 to 1 per channel.
    float red = 1, green = 1, blue = 1, alpha = 1;
    bool silent = false;
    // When it is due (UTC), as the recording service saw it scheduled.
    DateTime due;
};

class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    // A notification scheduled under an id that is already scheduled replaces it.
    virtual void Send(const LocalNotification& notification) = 0;
    virtual void Cancel(int id) = 0;

    // The service in use, or nullptr when there is none (nothing is scheduled then).
    static LocalNotifications* Current();
    static void SetCurrent(std::shared_ptr<LocalNotifications> service);
};

class RecordingLocalNotifications final : public LocalNotifications {
public:
    void Send(const LocalNotification& notification) override;
    void Cancel(int id) override;
    // What is scheduled now, in the order it was scheduled, each with its due time on the
    // device clock.
    const std::vector<LocalNotification>& scheduled() const { return _scheduled; }
    void Clear() { _scheduled.clear(); }

private:
    std::vector<LocalNotification> _scheduled;
};

}  // namespace Velqua::Engine
