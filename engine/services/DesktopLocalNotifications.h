// Reminders on the Linux desktop. Each one becomes a transient timer of the user's service
// manager (systemd-run --user, unit velqua-garden-notify-<id>), so it appears when due even
// after the game has closed: the timer starts our small helper, which shows it through the
// freedesktop notification service. Sending under an id replaces that id's timer and
// cancelling stops it.
//
// Without a user service manager (containers, a root session in CI) the reminders fire only
// while the game runs: a worker thread delivers each when due through the notification
// service if there is a session bus, and otherwise writes it to the log. The log says once
// why the service manager is not used.
//
// The service manager is asked on a worker thread of its own, in order, so leaving and
// returning to the game never waits for it; the object's end waits until every request has
// been made.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/LocalNotifications.h"

namespace Velqua::Engine {

struct DesktopNotificationOptions {
    // The helper the timers run (velqua-notify); it must be an executable file.
    std::string helperPath;
    // The user's runtime folder ("" = $XDG_RUNTIME_DIR); the service manager is used only
    // when its private socket is there.
    std::string runtimeDir;
    std::string systemdRun = "/usr/bin/systemd-run";
    std::string systemctl = "/usr/bin/systemctl";
};

class DesktopLocalNotifications final : public LocalNotifications {
public:
    explicit DesktopLocalNotifications(DesktopNotificationOptions options);
    ~DesktopLocalNotifications() override;
    DesktopLocalNotifications(const DesktopLocalNotifications&) = delete;
    DesktopLocalNotifications& operator=(const DesktopLocalNotifications&) = delete;

    void Send(const LocalNotification& notification) override;
    void Cancel(int id) override;

    // True while reminders go to the service manager; false once they fire in-process.
    bool usesServiceManager() const { return _bServiceManager.load(); }
    // Waits until every request to the service manager made so far is done (tests).
    void WaitIdle();
    // The unit a reminder's timer gets: built from the numeric id alone.
    static std::string UnitName(int id);
    // Ids waiting to fire in-process.
    std::vector<int> PendingInProcess() const;

private:
    struct Pending {
        std::chrono::steady_clock::time_point due;
        std::string title;
        std::string text;
    };
    // Why the service manager cannot be used, or "" when it can.
    std::string ServiceManagerMissing() const;
    void FallBack(const std::string& why);
    bool ScheduleTimer(const LocalNotification& notification);
    void StopTimer(int id);
    void Run();
    void RunTimerJobs();
    void AddTimerJob(std::function<void()> job);
    void KeepInProcess(const LocalNotification& notification);

    DesktopNotificationOptions _options;
    std::atomic<bool> _bServiceManager{false};
    std::atomic<bool> _bFallbackLogged{false};

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::map<int, Pending> _pending;
    bool _bStop = false;
    std::thread _worker;

    std::mutex _jobMutex;
    std::condition_variable _jobWake;
    std::deque<std::function<void()>> _jobs;
    bool _bJobRunning = false;
    bool _bJobsStop = false;
    std::thread _timerWorker;
};

// Runs a program with these arguments (no shell) and waits for it; its output is discarded.
// Returns its exit status, or -1 when it could not be started or was killed.
int RunProgram(const std::vector<std::string>& argv);

}  // namespace Velqua::Engine
