/*
 * Delivers delayed reminders in one of two ways: as timers in the systemd user manager, which can
 * fire after the game has quit, or from a thread inside the game. The constructor picks the way,
 * and a refused timer switches to the in-process one for good. Timer requests run one at a time on
 * a job thread, since each waits for a program to finish; a second thread sleeps until the
 * earliest in-process reminder is due. The job queue and the pending reminders have separate
 * locks, and both threads start only when first needed.
 */
#include "engine/services/DesktopLocalNotifications.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/services/DesktopNotify.h"

extern char** environ;

namespace Velqua::Engine {

// Runs a program with its standard streams on /dev/null and blocks until it ends. Returns its exit
// code, or -1 for an empty argv, a failed start or wait, or an end by signal. The first argument
// must be a path, as posix_spawn does not search PATH.
int RunProgram(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers borrow from argv, which outlives the spawn; the list must end in a null
    // pointer, hence the extra slot reserved.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so EINTR just waits again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

bool IsExecutable(const std::string& path) {
    return !path.empty() && access(path.c_str(), X_OK) == 0;
}

}  // namespace

DesktopLocalNotifications::DesktopLocalNotifications(DesktopNotificationOptions options)
    : _options(std::move(options)) {
    if (_options.runtimeDir.empty())
        if (const char* dir = std::getenv("XDG_RUNTIME_DIR")) _options.runtimeDir = dir;
    std::string missing = ServiceManagerMissing();
    _bServiceManager = missing.empty();
    if (!_bServiceManager) FallBack(missing);
}

DesktopLocalNotifications::~DesktopLocalNotifications() {
    {
        std::lock_guard lock(_jobMutex);
        _bJobsStop = true;
    }
    _jobWake.notify_all();
    // Requests already made still reach the service manager (the game may be quitting).
    if (_timerWorker.joinable()) _timerWorker.join();
    {
        std::lock_guard lock(_mutex);
        _bStop = true;
    }
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
}

std::string DesktopLocalNotifications::UnitName(int id) {
    return "velqua-garden-notify-" + std::to_string(id);
}

// Returns the reason timers cannot be used, worded for the log line in FallBack, or an empty
// string when everything needed is there.
std::string DesktopLocalNotifications::ServiceManagerMissing() const {
    if (!IsExecutable(_options.systemdRun)) return "systemd-run is not installed";
    if (!IsExecutable(_options.systemctl)) return "systemctl is not installed";
    if (!IsExecutable(_options.helperPath))
        return "the reminder helper is missing (" + _options.helperPath + ")";
    if (_options.runtimeDir.empty()) return "there is no user runtime folder";
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(_options.runtimeDir) / "systemd" / "private", ec))
        return "there is no user service manager";
    return "";
}

void DesktopLocalNotifications::FallBack(const std::string& why) {
    _bServiceManager.store(false);
    // The exchange lets just the first caller log, however many timers are refused later.
    if (_bFallbackLogged.exchange(true)) return;
    PlatformLog::Write(LogLevel::Warning,
                       "Reminders fire only while the game runs: " + why +
                           (HasSessionBus() ? "" : "; without a session bus they are only logged"));
}

bool DesktopLocalNotifications::ScheduleTimer(const LocalNotification& n) {
    // The unit name depends only on the id, so an earlier timer with that id must go before the
    // name can be used again. Id 7 with a delay of 0 becomes velqua-garden-notify-7 with
    // --on-active=1s.
    StopTimer(n.id);
    int delay = n.delaySeconds > 0 ? n.delaySeconds : 1;
    // Title and text travel as arguments of their own, never through a shell.
    int status = RunProgram({_options.systemdRun, "--user", "--quiet", "--collect",
                             "--unit=" + UnitName(n.id), "--on-active=" + std::to_string(delay) + "s",
                             "--timer-property=AccuracySec=1s", "--", _options.helperPath, n.title, n.text});
    return status == 0;
}

void DesktopLocalNotifications::StopTimer(int id) {
    std::string unit = UnitName(id);
    // The exit code is ignored, since often there is no such unit to stop.
    RunProgram({_options.systemctl, "--user", "--quiet", "stop", unit + ".timer", unit + ".service"});
}

void DesktopLocalNotifications::AddTimerJob(std::function<void()> job) {
    {
        std::lock_guard lock(_jobMutex);
        _jobs.push_back(std::move(job));
        if (!_timerWorker.joinable()) _timerWorker = std::thread([this] { RunTimerJobs(); });
    }
    _jobWake.notify_all();
}

void DesktopLocalNotifications::RunTimerJobs() {
    std::unique_lock lock(_jobMutex);
    for (;;) {
        _jobWake.wait(lock, [this] { return _bJobsStop || !_jobs.empty(); });
        // Waking with an empty queue means stop was requested. With jobs left the loop carries on,
        // so a stop still drains the queue.
        if (_jobs.empty()) return;
        std::function<void()> job = std::move(_jobs.front());
        _jobs.pop_front();
        // The running job has already left the queue; without this flag WaitIdle would return
        // while it is still at work.
        _bJobRunning = true;
        lock.unlock();
        job();
        lock.lock();
        _bJobRunning = false;
        _jobWake.notify_all();
    }
}

void DesktopLocalNotifications::WaitIdle() {
    std::unique_lock lock(_jobMutex);
    _jobWake.wait(lock, [this] { return _jobs.empty() && !_bJobRunning; });
}

void DesktopLocalNotifications::KeepInProcess(const LocalNotification& n) {
    {
        std::lock_guard lock(_mutex);
        // A reminder with the same id is replaced. The steady clock keeps the delay right when the
        // system time is changed.
        _pending[n.id] = {std::chrono::steady_clock::now() + std::chrono::seconds(n.delaySeconds), n.title,
                          n.text};
        if (!_worker.joinable()) _worker = std::thread([this] { Run(); });
    }
    // The new entry may be due before the one the thread is sleeping for, so it has to choose
    // again.
    _wake.notify_all();
}

void DesktopLocalNotifications::Send(const LocalNotification& n) {
    if (!_bServiceManager.load()) {
        KeepInProcess(n);
        return;
    }
    AddTimerJob([this, n] {
        // The flag is read again because an earlier job may have fallen back meanwhile: if the
        // first of two queued sends is refused, the second goes straight to the in-process list
        // without trying a timer.
        if (_bServiceManager.load() && ScheduleTimer(n)) return;
        FallBack("the user service manager refused a timer");
        KeepInProcess(n);
    });
}

void DesktopLocalNotifications::Cancel(int id) {
    // After the requests before it: a send the service manager refused is kept in-process by
    // then, and goes too.
    if (_bServiceManager.load())
        AddTimerJob([this, id] {
            if (_bServiceManager.load()) StopTimer(id);
            std::lock_guard lock(_mutex);
            _pending.erase(id);
        });
    {
        std::lock_guard lock(_mutex);
        _pending.erase(id);
    }
    _wake.notify_all();
}

std::vector<int> DesktopLocalNotifications::PendingInProcess() const {
    std::lock_guard lock(_mutex);
    std::vector<int> ids;
    for (const auto& [id, p] : _pending) ids.push_back(id);
    return ids;
}

// Each pass looks for the earliest entry afresh, so a wake-up for a new, replaced or cancelled
// reminder, or for no reason, simply leads to a new choice.
void DesktopLocalNotifications::Run() {
    std::unique_lock lock(_mutex);
    while (!_bStop) {
        if (_pending.empty()) {
            _wake.wait(lock);
            continue;
        }
        auto next = _pending.begin();
        for (auto it = _pending.begin(); it != _pending.end(); ++it)
            if (it->second.due < next->second.due) next = it;
        if (std::chrono::steady_clock::now() < next->second.due) {
            // A copy: a cancel while waiting erases the entry the wait would read.
            const auto until = next->second.due;
            _wake.wait_until(lock, until);
            continue;
        }
        // The entry is taken out before the lock is released for the slow notification call. Send
        // and Cancel are not held up by it, but a cancel from here on comes too late for this
        // reminder.
        Pending due = std::move(next->second);
        _pending.erase(next);
        lock.unlock();
        DesktopNotifyResult shown =
            HasSessionBus() ? NotifyDesktop(due.title, due.text) : DesktopNotifyResult{};
        if (!shown.ok) PlatformLog::Write(LogLevel::Info, "Reminder: " + due.title + " - " + due.text);
        lock.lock();
    }
}

}  // namespace Velqua::Engine
