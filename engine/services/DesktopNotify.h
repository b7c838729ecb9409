// Shows a notification on the user's desktop through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). Used by the game's reminders while it
// runs and by the small helper the user's service manager starts when a reminder is due.
#pragma once

#include <string>

namespace Velqua::Engine {

struct DesktopNotifyResult {
    bool ok = false;
    // Why it failed: no session bus, no notification service, or the service's error.
    std::string error;
};

// Blocks until the service answers (a few seconds at most). Any thread.
DesktopNotifyResult NotifyDesktop(const std::string& title, const std::string& text);
// Whether a session bus address is known to this process (the service may still be absent).
bool HasSessionBus();

}  // namespace Velqua::Engine
