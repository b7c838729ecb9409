// Reminders on the desktop. With a user service manager each reminder is a transient timer
// that runs our helper with the title and text as arguments of their own; without one the
// reminder fires in the running game, through the notification service on the session bus,
// and the log says once why. The bus tests run inside a private session bus
// (dbus-run-session) with a stand-in notification service that records what it is shown.
#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/DesktopLocalNotifications.h"
#include "engine/services/DesktopNotify.h"
#include "engine/services/LocalNotifications.h"
#include "game/services/LocalPushManager.h"
#include "tests/support/TempDir.h"

namespace Velqua::Test {
namespace {

using namespace std::chrono_literals;

// An absolute path, because RunCapture starts it with execv, which does not search PATH.
constexpr const char* DBUS_RUN_SESSION = "/usr/bin/dbus-run-session";
// Set in the environment of the copy of this test program that runs inside the private bus.
constexpr const char* INNER_FLAG = "VELQUA_TEST_INSIDE_PRIVATE_BUS";

// Not ASCII, so the bus tests also show that UTF-8 text arrives unchanged.
const char* FOOD_TITLE = "벨콰 가든";
const char* FOOD_TEXT = "Your cat's bowl is empty! Come and fill it up.";

// Runs a program and returns its exit status, with its output (both streams) in out.
int RunCapture(const std::vector<std::string>& argv, std::string& out) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null. The pointers before it lead into the
        // strings of argv, which live on until the program is replaced.
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only if execv failed. _exit skips the exit handlers and the buffered output that
        // the child copied from the test program; 127 is what a shell gives for a command it
        // cannot find.
        _exit(127);
    }
    // The parent has to close its own write end, or read would wait forever after the child has
    // gone. The output is read to its end before waitpid, since a child that fills the pipe blocks
    // until somebody reads.
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and gives -1, as a failed pipe does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Engine::LocalNotification Reminder(int id, int delay, const std::string& title, const std::string& text) {
    Engine::LocalNotification n;
    n.id = id;
    n.delaySeconds = delay;
    n.title = title;
    n.text = text;
    return n;
}

// Taken from the build tree, so the helper has to be built before the tests that run it.
std::string HelperPath() {
    return std::string(VELQUA_BINARY_DIR) + "/app/velqua-notify";
}

// Owns org.freedesktop.Notifications on the session bus and records every Notify call.
class StandInNotificationService {
public:
    // Holds copies, since the strings libdbus hands out belong to the message and go with it.
    struct Shown {
        std::string app, title, text;
    };

    // Connects, claims the name and only then starts the thread; after false, error() says why.
    // The connection is thus used by one thread at a time: the caller until the start, Serve while
    // it runs, the destructor after the join.
    bool Start() {
        DBusError error;
        dbus_error_init(&error);
        // A private connection may be closed by its owner; the shared one may not, and other code
        // in this process could be using it.
        _connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
        if (!_connection) {
            _error = error.message ? error.message : "no bus";
            dbus_error_free(&error);
            return false;
        }
        // A bus connection by default ends the process when the bus goes away, which would take
        // the test run with it.
        dbus_connection_set_exit_on_disconnect(_connection, FALSE);
        // Without queueing, a name that is taken fails at once instead of leaving this service in
        // line behind the owner. That answer sets no error message, hence the fallback text below.
        int owner = dbus_bus_request_name(_connection, "org.freedesktop.Notifications",
                                          DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
        if (owner != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
            _error = error.message ? error.message : "name taken";
            dbus_error_free(&error);
            return false;
        }
        _thread = std::thread([this] { Serve(); });
        return true;
    }
    // The thread is joined before the connection is closed, because Serve uses it until it sees
    // _stop. A private connection needs the close as well as the unref.
    ~StandInNotificationService() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
        if (_connection) {
            dbus_connection_close(_connection);
            dbus_connection_unref(_connection);
        }
    }
    std::vector<Shown> shown() const {
        // Copied under the lock, so a test can read the list while Serve goes on adding to it.
        std::lock_guard lock(_mutex);
        return _shown;
    }
    // Waits until at least n are shown or the time is up.
    bool WaitFor(size_t n, std::chrono::milliseconds limit) const {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (shown().size() >= n) return true;
            std::this_thread::sleep_for(20ms);
        }
        // One last look, for a call that came in during the final sleep.
        return shown().size() >= n;
    }
    const std::string& error() const { return _error; }

private:
    void Serve() {
        dbus_uint32_t nextId = 1;
        while (!_stop) {
            // Waits at most 50 ms for traffic, which bounds how late _stop is noticed. One read
            // can bring several messages, so the inner loop empties the queue before the next
            // wait.
            dbus_connection_read_write(_connection, 50);
            while (DBusMessage* message = dbus_connection_pop_message(_connection)) {
                if (dbus_message_is_method_call(message, "org.freedesktop.Notifications", "Notify")) {
                    const char *app = "", *icon = "", *title = "", *text = "";
                    dbus_uint32_t replaces = 0;
                    DBusError error;
                    dbus_error_init(&error);
                    // Reads the first five arguments and ignores those after them. A call whose
                    // arguments have other types is not recorded, but is still answered.
                    if (dbus_message_get_args(message, &error, DBUS_TYPE_STRING, &app, DBUS_TYPE_UINT32,
                                              &replaces, DBUS_TYPE_STRING, &icon, DBUS_TYPE_STRING, &title,
                                              DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID)) {
                        std::lock_guard lock(_mutex);
                        _shown.push_back({app, title, text});
                    }
                    dbus_error_free(&error);
                    DBusMessage* reply = dbus_message_new_method_return(message);
                    dbus_uint32_t id = nextId++;
                    dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
                    dbus_connection_send(_connection, reply, nullptr);
                    // Sent out at once, since the caller may be waiting for the id before it goes
                    // on.
                    dbus_connection_flush(_connection);
                    dbus_message_unref(reply);
                }
                // A popped message belongs to this loop, whether or not it was a Notify call.
                dbus_message_unref(message);
            }
        }
    }

    DBusConnection* _connection = nullptr;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    // Guards _shown, which Serve and the test's thread share. Mutable, so that the const shown()
    // can lock it.
    mutable std::mutex _mutex;
    std::vector<Shown> _shown;
    std::string _error;
};

// The reminders of a game without a user service manager (an empty runtime folder), as the
// running game uses them.
class InProcessReminders : public ::testing::Test {
protected:
    // The empty runtime folder has to be in the options before the service is built from them, as
    // it is what leaves the service without a manager.
    void SetUp() override {
        Engine::PlatformLog::SetEcho(false);
        DesktopOptions().runtimeDir = runtime.str();
        service = std::make_shared<Engine::DesktopLocalNotifications>(DesktopOptions());
        Engine::LocalNotifications::SetCurrent(service);
        LocalPushManager::NewInstance();
    }
    void TearDown() override {
        Engine::LocalNotifications::SetCurrent(nullptr);
        service.reset();
        Engine::PlatformLog::SetEcho(true);
    }
    // Returns the fixture's own options by reference, so the runtime folder set in SetUp is still
    // there when the service is built by the second call.
    Engine::DesktopNotificationOptions& DesktopOptions() {
        _options.helperPath = HelperPath();
        return _options;
    }

    // Declared before the service and so destroyed after it, which keeps the capture going while
    // the service shuts down.
    Engine::LogCapture log{Engine::LogLevel::Info};
    TempDir runtime;
    Engine::DesktopNotificationOptions _options;
    std::shared_ptr<Engine::DesktopLocalNotifications> service;
};

TEST_F(InProcessReminders, WithoutAUserServiceManagerRemindersFireInTheGameAndTheLogSaysWhyOnce) {
    EXPECT_FALSE(service->usesServiceManager());
    LocalPushManager& push = LocalPushManager::Instance();
    // An hour's delay keeps the reminders pending for the whole test, so none of them comes due.
    push.SendLocalPushNotification("T", "first", LocalPushManager::AFTER_QUIT_1, 3600);
    push.SendLocalPushNotification("T", "food", LocalPushManager::AFTER_QUIT_NO_FOOD, 3600);
    push.SendLocalPushNotification("T", "food again", LocalPushManager::AFTER_QUIT_NO_FOOD, 3600);
    // Three sends leave two entries: the second food reminder takes the place of the first under
    // id 5. The one warning for three sends shows that the reason is not repeated.
    EXPECT_EQ(service->PendingInProcess(), (std::vector<int>{1, 5}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u) << ::testing::PrintToString(log.Texts());
    EXPECT_TRUE(log.Contains("there is no user service manager", Engine::LogLevel::Warning));
    push.CancelAllLocalPushNotification();
    EXPECT_TRUE(service->PendingInProcess().empty());
}

TEST_F(InProcessReminders, WithoutASessionBusADueReminderIsLogged) {
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied before unsetenv, since the text getenv points to may not outlive the change.
    std::string keep = saved ? saved : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    LocalPushManager::Instance().SendLocalPushNotification("Title", "Bowl empty", 5, 0);
    auto end = std::chrono::steady_clock::now() + 5s;
    // With a delay of 0 the reminder is due at once, but the line need not be there when the call
    // returns, so the log is polled for up to five seconds.
    while (!log.Contains("Reminder: Title - Bowl empty") && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    // Put back before the checks, so that later tests find the environment as it was.
    if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", keep.c_str(), 1);
    EXPECT_TRUE(log.Contains("Reminder: Title - Bowl empty"));
    EXPECT_TRUE(service->PendingInProcess().empty());
}

// A stand-in service manager: programs that write their arguments, one a line, to a file,
// and a runtime folder with the manager's socket in place.
class TimerReminders : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::PlatformLog::SetEcho(false);
        std::filesystem::create_directories(dir.path() / "run" / "systemd");
        // A plain empty file in the socket's place. Nothing listens there, so the tests rely on
        // its presence being enough for the service to choose the manager.
        std::ofstream(dir.path() / "run" / "systemd" / "private");
        options.runtimeDir = (dir.path() / "run").string();
        options.systemdRun = Recorder("systemd-run");
        options.systemctl = Recorder("systemctl");
        options.helperPath = HelperPath();
    }
    void TearDown() override { Engine::PlatformLog::SetEcho(true); }
    // Writes a script that appends each argument as a line to its .calls file, then an empty line
    // to end the call. Called with stop and x, it adds the lines stop, x and an empty one. An
    // empty argument or one with a line break would spoil this format.
    std::string Recorder(const std::string& name) {
        std::filesystem::path script = dir.path() / name;
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '"
                              << (dir.path() / (name + ".calls")).string() << "'\necho >> '"
                              << (dir.path() / (name + ".calls")).string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script.string();
    }
    // The calls a recorder saw, each as its argument list.
    std::vector<std::vector<std::string>> Calls(const std::string& name) {
        // Starts with one open list; an empty line closes it and opens the next. After the last
        // call an unfilled list is left over, which is popped: two calls give three lists, then
        // two. A missing file gives no calls at all.
        std::vector<std::vector<std::string>> calls(1);
        std::ifstream in(dir.path() / (name + ".calls"));
        for (std::string line; std::getline(in, line);) {
            if (line.empty()) {
                calls.emplace_back();
                continue;
            }
            calls.back().push_back(line);
        }
        calls.pop_back();
        return calls;
    }

    Engine::LogCapture log{Engine::LogLevel::Info};
    TempDir dir;
    // Each test builds its service from these itself, so it can first replace a program, as the
    // refusal test does with systemdRun.
    Engine::DesktopNotificationOptions options;
};

TEST_F(TimerReminders, EachReminderIsATimerNamedAfterItsIdRunningTheHelperWithTitleAndTextAsArguments) {
    Engine::DesktopLocalNotifications service(options);
    ASSERT_TRUE(service.usesServiceManager());
    // Texts that a shell would act on stay plain arguments.
    const std::string title = "Velqua $(touch pwned) `id`";
    const std::string text = "bowl; rm -rf ~ \"empty\" 'now'";
    service.Send(Reminder(5, 5400, title, text));
    service.Cancel(5);
    // The programs may still be running when Send and Cancel return, so the call files are read
    // only after this.
    service.WaitIdle();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "pwned"));

    auto runs = Calls("systemd-run");
    ASSERT_EQ(runs.size(), 1u);
    // The delay of 5400 goes in as plain seconds. The -- ends the options of systemd-run, so a
    // title that begins with a dash is not taken for one.
    const std::vector<std::string> expected = {"--user",
                                               "--quiet",
                                               "--collect",
                                               "--unit=velqua-garden-notify-5",
                                               "--on-active=5400s",
                                               "--timer-property=AccuracySec=1s",
                                               "--",
                                               HelperPath(),
                                               title,
                                               text};
    EXPECT_EQ(runs[0], expected);
    // A send first stops the timer already under the id (so it replaces it); cancel stops it.
    auto stops = Calls("systemctl");
    ASSERT_EQ(stops.size(), 2u);
    // Both units are named, because stopping a timer does not stop a service it has already
    // started.
    for (const auto& stop : stops)
        EXPECT_EQ(stop, (std::vector<std::string>{"--user", "--quiet", "stop", "velqua-garden-notify-5.timer",
                                                  "velqua-garden-notify-5.service"}));
    EXPECT_TRUE(service.PendingInProcess().empty());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);
}

TEST_F(TimerReminders, AServiceManagerThatRefusesTheTimerLeavesTheReminderToTheGameAndSaysSoOnce) {
    std::filesystem::path failing = dir.path() / "systemd-run-failing";
    // Fails by exit status alone and prints nothing, so the status is all the service can judge
    // by.
    std::ofstream(failing) << "#!/bin/sh\nexit 1\n";
    std::filesystem::permissions(failing, std::filesystem::perms::owner_all);
    options.systemdRun = failing.string();
    Engine::DesktopLocalNotifications service(options);
    service.Send(Reminder(1, 3600, "T", "a"));
    service.Send(Reminder(2, 3600, "T", "b"));
    service.Send(Reminder(3, 3600, "T", "c"));
    service.Cancel(3);
    service.WaitIdle();
    // The first refusal turns the manager off for this service, although the socket file is still
    // in place.
    EXPECT_FALSE(service.usesServiceManager());
    // All three reminders fell back to the game, and cancelling 3 reached it there, which leaves 1
    // and 2.
    EXPECT_EQ(service.PendingInProcess(), (std::vector<int>{1, 2}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("refused a timer", Engine::LogLevel::Warning));
}

TEST(DesktopNotificationUnits, NamesAreBuiltFromTheNumericIdAlone) {
    EXPECT_EQ(Engine::DesktopLocalNotifications::UnitName(5), "velqua-garden-notify-5");
    // The first dash joins the name and the number, the second is the minus sign, so -3 and 3 keep
    // separate units.
    EXPECT_EQ(Engine::DesktopLocalNotifications::UnitName(-3), "velqua-garden-notify--3");
}

// The bus scenarios themselves; they run only in the copy started inside the private bus.
class OnPrivateBus : public InProcessReminders {
protected:
    // A skip returns before the base SetUp has run. TearDown still follows, and there the service
    // pointer is simply empty.
    void SetUp() override {
        if (!std::getenv(INNER_FLAG)) GTEST_SKIP() << "runs inside the private session bus only";
        InProcessReminders::SetUp();
        ASSERT_TRUE(notifications.Start()) << notifications.error();
    }
    // Destroyed with the fixture, after TearDown has let go of the reminder service, so the bus
    // name is there as long as reminders can fire.
    StandInNotificationService notifications;
};

TEST_F(OnPrivateBus, TheFoodReminderIsShownWithItsTitleAndTextAfterItsDelay) {
    LocalPushManager::Instance().SendLocalPushNotification(FOOD_TITLE, FOOD_TEXT,
                                                           LocalPushManager::AFTER_QUIT_NO_FOOD, 1);
    // Looks halfway through the delay of one second. The wait after it allows five, so a slow
    // machine does not fail the test.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(notifications.shown().empty()) << "shown before its delay";
    ASSERT_TRUE(notifications.WaitFor(1, 5s));
    auto shown = notifications.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].app, "Velqua Garden");
    EXPECT_EQ(shown[0].title, FOOD_TITLE);
    EXPECT_EQ(shown[0].text, FOOD_TEXT);
    // The log line is what a reminder falls back to without a bus; here it would mean that the bus
    // was not used.
    EXPECT_FALSE(log.Contains("Reminder:"));
}

TEST_F(OnPrivateBus, CancellingAllOnReturnKeepsThePendingReminderFromBeingShown) {
    LocalPushManager& push = LocalPushManager::Instance();
    push.SendLocalPushNotification(FOOD_TITLE, FOOD_TEXT, LocalPushManager::AFTER_QUIT_NO_FOOD, 1);
    push.SendAllLocalPush();
    push.CancelAllLocalPushNotification();
    // Waits well past the one-second delay, so a reminder that survived the cancel would be seen.
    // A passing run takes the full 2.5 seconds.
    EXPECT_FALSE(notifications.WaitFor(1, 2500ms));
}

TEST_F(OnPrivateBus, TheHelperTheTimersRunShowsItsArguments) {
    // The text begins with dashes to show that the helper takes it as text and not as an option.
    int status = Engine::RunProgram({HelperPath(), FOOD_TITLE, "-- not an option"});
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(notifications.WaitFor(1, 2s));
    EXPECT_EQ(notifications.shown()[0].title, FOOD_TITLE);
    EXPECT_EQ(notifications.shown()[0].text, "-- not an option");
}

// Runs the scenarios above in a copy of this program inside a private session bus.
TEST(DesktopNotificationsOnABus, ScenariosPassInsideAPrivateSessionBus) {
    if (access(DBUS_RUN_SESSION, X_OK) != 0)
        GTEST_SKIP() << "dbus-run-session is not installed (package dbus)";
    // Gives the path of this program however it was started.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    setenv(INNER_FLAG, "1", 1);
    std::string out;
    // The filter leaves this test out of the copy, so the copy does not start another one.
    int status = RunCapture({DBUS_RUN_SESSION, "--", self, "--gtest_filter=OnPrivateBus.*"}, out);
    // Removed again, so OnPrivateBus tests that run later in this process skip and stay off the
    // user's own bus.
    unsetenv(INNER_FLAG);
    // The exit status is not enough, as skipped tests also give 0. The count looked for below has
    // to follow the number of OnPrivateBus tests.
    EXPECT_EQ(status, 0) << out;
    // All three ran rather than skipped.
    EXPECT_NE(out.find("[  PASSED  ] 3 tests"), std::string::npos) << out;
}

}  // namespace
}  // namespace Velqua::Test
