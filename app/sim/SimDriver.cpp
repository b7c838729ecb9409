#include "app/sim/SimDriver.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "app/sim/UiPreview.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/WindowSettings.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/services/LocalNotifications.h"
#include "engine/tasks/Scheduler.h"
#include "engine/ui/Graphic.h"
#include "engine/util/Random.h"
#include "game/content/ResourceManager.h"
#include "game/save/PlayerRecordJson.h"
#include "game/server/AccessToken.h"
#include "game/services/FirebaseManager.h"
#include "game/tables/LocalizationManager.h"
#include "game/tables/TableManager.h"

namespace Velqua {

using Engine::GameObject;
using nlohmann::json;

namespace {

// Length in seconds of one frame at 60 fps. Input commands run frames of this length, and RunFor
// jumps in whole multiples of it.
constexpr double kFrame = 1.0 / 60.0;

// Splits at whitespace, with no quoting, so an argument such as a file name cannot hold a space. A
// blank line gives an empty list.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// "1.5s", "30f", "2h", "10m", "1d", "+3600s" → seconds (frames as 1/60 s); false on anything else.
bool ParseDuration(std::string text, double& seconds) {
    // A single leading plus is dropped, so that "+3600s" and "3600s" mean the same.
    if (!text.empty() && (text[0] == '+')) text = text.substr(1);
    // The shortest duration is a digit and a unit. This also keeps back() below from being called
    // on an empty string, as would happen after a lone "+".
    if (text.size() < 2) return false;
    char unit = text.back();
    std::string num = text.substr(0, text.size() - 1);
    char* end = nullptr;
    double v = std::strtod(num.c_str(), &end);
    // strtod stops at the first character it cannot read, so anything but the terminator there
    // means a malformed number: "1.5xs" leaves "1.5x" and is refused. The finite test turns away
    // "inf", "nan" and overflowing numbers, which strtod itself accepts.
    if (!end || *end != '\0' || !std::isfinite(v) || v < 0) return false;
    switch (unit) {
        case 's':
            seconds = v;
            return true;
        case 'm':
            seconds = v * 60;
            return true;
        case 'h':
            seconds = v * 3600;
            return true;
        case 'd':
            seconds = v * 86400;
            return true;
        case 'f':
            // 30f gives 30 * 1/60 = 0.5 s.
            seconds = v * kFrame;
            return true;
        default:
            return false;
    }
}

// Accepts a word only if strtof reads it to its end. Negative numbers pass here, unlike in
// ParseDuration, while a value too large for a float becomes infinite and is refused.
bool ParseFloat(const std::string& s, float& v) {
    char* end = nullptr;
    v = std::strtof(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(v);
}

}  // namespace

SimDriver::SimDriver(Options options, SimIO io) : _options(std::move(options)), _io(std::move(io)) {
    // The sink captures this, so the destructor has to remove it. Being added here rather than in
    // Start, it also catches warnings raised while the game launches; the lines appear under "log"
    // in the dump and are kept across restarts.
    _logSink = Engine::PlatformLog::AddSink([this](Engine::LogLevel level, const std::string& text) {
        if (level >= Engine::LogLevel::Warning)
            _logLines.push_back(std::string(Engine::LogLevelName(level)) + ": " + text);
    });
}

// The game is shut down first, while the services and the log sink are still in place for its quit
// handling. If the game has already quit, that Shutdown does nothing.
SimDriver::~SimDriver() {
    _host.Shutdown();
    Engine::PlatformLog::RemoveSink(_logSink);
    Engine::NativeDialog::SetCurrent(nullptr);
    Engine::AdvertNetwork::SetCurrent(nullptr);
    Engine::Store::SetCurrent(nullptr);
    Engine::AudioDevice::SetCurrent(nullptr);
    Engine::Toast::SetCurrent(nullptr);
    Engine::LocalNotifications::SetCurrent(nullptr);
    Engine::SocialSdk::SetCurrent(nullptr);
    Engine::Analytics::SetCurrent(nullptr);
    Engine::Reachability::SetCurrent(nullptr);
}

// Returns false with a message in error if an option is unusable. Both options that can fail are
// checked before any service is installed or the game launched.
bool SimDriver::Start(std::string& error) {
    // A fixed default, so that runs without a given start time all begin at the same moment.
    Engine::DateTime start(2026, 12, 24, 10, 0, 0, Engine::DateTimeKind::Local);
    if (!_options.clockStart.empty() && !Engine::DateTime::TryParseIso8601(_options.clockStart, start)) {
        error = "--clock: not a date-time: " + _options.clockStart;
        return false;
    }
    // Seeded before the launch, so that whatever the game draws while starting already follows the
    // seed. Without a seed the generator is left as it is.
    if (_options.seed) Engine::Random::Seed(*_options.seed);
    if (!_options.frameTimesPath.empty()) {
        _frameTimes = std::make_unique<std::ofstream>(_options.frameTimesPath);
        if (!*_frameTimes) {
            error = "--frame-times: cannot write " + _options.frameTimesPath;
            return false;
        }
        *_frameTimes << "# frame\tms\tmark\n";
    }
    // This clock does not follow real time: Frame moves it by each step and the clock command
    // shifts it. The game gets the same object at every launch.
    _clock = std::make_shared<Engine::VirtualClock>(start);
    _dialog = std::make_shared<Engine::DesktopNativeDialog>();
    Engine::NativeDialog::SetCurrent(_dialog);
    _adverts = std::make_shared<Engine::ScriptedAdvertNetwork>();
    Engine::AdvertNetwork::SetCurrent(_adverts);
    _store = std::make_shared<Engine::ScriptedStore>();
    Engine::Store::SetCurrent(_store);
    _audio = std::make_shared<Engine::SilentAudioDevice>();
    Engine::AudioDevice::SetCurrent(_audio);
    // Toasts are recorded and shown in the dump, as a phone would show them over the game.
    _toast = std::make_shared<Engine::RecordingToast>();
    Engine::Toast::SetCurrent(_toast);
    // Reminders are recorded, never delivered; the dump lists what is scheduled.
    _notifications = std::make_shared<Engine::RecordingLocalNotifications>();
    Engine::LocalNotifications::SetCurrent(_notifications);
    // Analytics events are kept in memory (its check succeeds at once); the app activation
    // goes there too. No game server is reached: the checker stays offline.
    _analytics = std::make_shared<Engine::ScriptedAnalytics>(Engine::Analytics::STATUS_AVAILABLE);
    Engine::Analytics::SetCurrent(_analytics);
    Engine::SocialSdk::SetCurrent(std::make_shared<Engine::DesktopSocialSdk>(_analytics));
    _reachability = std::make_shared<Engine::ScriptedReachability>();
    Engine::Reachability::SetCurrent(_reachability);
    // Comes after all the services are set, as the launch loads the first scene, whose code may
    // already ask for them. The onLaunch hook then runs before the first frame, here and in
    // restart alike.
    _host.Launch({_options.dataDir, _options.packagedDir, _clock, _options.language});
    if (_io.onLaunch) _io.onLaunch();
    Frame(kFrame);
    return true;
}

// Runs one step of dt seconds; dt is longer than kFrame when RunFor skips idle time. With frame
// timing on, just the world step is measured, so the driver's own work on the clock and the
// services stays out of the figures.
void SimDriver::Frame(double dt) {
    if (_frameTimes) {
        auto t0 = std::chrono::steady_clock::now();
        Engine::World::Step(dt);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        *_frameTimes << Engine::Time::frameCount() << '\t' << ms << '\t' << _mark << '\n';
    } else {
        Engine::World::Step(dt);
    }
    // The clock moves after the step, so code in the step sees the time at which the frame began.
    // The advert and store scripts follow game time instead, read once the step is done.
    _clock->Advance(Engine::TimeSpan::FromSeconds(dt));
    _adverts->Advance(Engine::Time::time());
    _store->Advance(Engine::Time::time());
    // The game's own quit (the quit question) closes as the window would: the game may
    // keep itself open while it cannot save.
    if (Engine::Application::quitRequested() && !_quit && Engine::Application::OnCloseRequested()) {
        _quit = true;
        _host.Shutdown();
    }
}

void SimDriver::RunFor(double seconds) {
    // Frames at 60 fps; while nothing animates, jump straight to the next task deadline
    // (the game sees the same times either way).
    double left = seconds;
    // Taking 1/60 away again and again leaves a rounding residue, and the small tolerance keeps it
    // from becoming one more frame. If the game quits on the way, the rest of the time is dropped
    // and the clock stays where it is.
    while (left > 1e-9 && !_quit) {
        double step = kFrame;
        if (!Engine::World::WantsNextFrame()) {
            auto next = Engine::Scheduler::SecondsUntilNextDeadline();
            // Advert events are due at game times of their own.
            for (auto due : {_adverts->nextDue(), _store->nextDue()}) {
                if (!due) continue;
                // Due times are absolute game times, while the scheduler reports a distance, so
                // they are made relative before the two are compared. An event already overdue
                // counts as 0, which leads to a step of a single frame.
                double in = std::max(0.0, *due - Engine::Time::time());
                next = next ? std::min(*next, in) : in;
            }
            // With nothing due at all, the whole remaining time can be skipped.
            double until = next ? std::max(*next, kFrame) : left;
            // The jump is rounded down to whole frames to stay on the 60 fps grid. A deadline
            // 0.105 s away is 6.3 frames, so the first step is 6 frames (0.1 s), and the next, of
            // one frame, passes the deadline just as single frames would have. The outer min keeps
            // the jump within the time asked for.
            step = std::min(left, std::max(kFrame, std::floor(until / kFrame) * kFrame));
        }
        // Cuts the last frame short: a wait of 0.02 s runs one frame of 0.0167 s and one of about
        // 0.0033 s.
        if (step > left) step = left;
        Frame(step);
        left -= step;
    }
}

// Returns the first match among the active objects, by scene and then by root, or null if there is
// none. A text with a slash is compared with paths, any other with exact names, so where a name is
// used twice a path is needed to tell the objects apart.
GameObject* SimDriver::FindObject(const std::string& nameOrPath) {
    GameObject* found = nullptr;
    bool isPath = nameOrPath.find('/') != std::string::npos;
    for (Engine::Scene* sc : Engine::World::loadedScenes()) {
        for (size_t i = 0; i < sc->rootCount() && !found; ++i) {
            sc->GetRoot(i)->Walk(
                [&](GameObject& g) {
                    // Returning ends the visit to this object but not the walk, so the test of
                    // found is what keeps a later match from replacing the first.
                    if (found || !g.activeInHierarchy()) return;
                    if (isPath) {
                        std::string p = g.Path();
                        // Matches a whole path or its tail, the tail only at a slash: "Panel/Ok"
                        // finds "Root/Panel/Ok" but not "Root/BigPanel/Ok".
                        if (p == nameOrPath ||
                            (p.size() > nameOrPath.size() &&
                             p.compare(p.size() - nameOrPath.size(), nameOrPath.size(), nameOrPath) == 0 &&
                             p[p.size() - nameOrPath.size() - 1] == '/'))
                            found = &g;
                    } else if (g.name() == nameOrPath) {
                        found = &g;
                    }
                },
                false);
        }
    }
    return found;
}

// Converts world coordinates, where y grows upwards, into those of the pointer commands and the
// dump, where y grows downwards and the world's origin lies at (540, 960). The result is false for
// an object without a rectangle; x and y then still hold its position, with a size of 0.
bool SimDriver::DesignRect(GameObject& go, float& x, float& y, float& w, float& h) {
    const Engine::Transform& t = go.transform();
    if (!t.isRect()) {
        Engine::Vector3 p = t.position();
        x = p.x + 540.0f;
        y = 960.0f - p.y;
        w = h = 0;
        return false;
    }
    auto c = t.GetWorldCorners();
    // Takes the smallest upright box around the corners, so that a rotated rectangle is covered
    // too.
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (auto& v : c) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    x = minX + 540.0f;
    // The top edge comes from the largest world y because the axis is flipped: corners from y =
    // 100 to y = 300 give y = 660 and h = 200.
    y = 960.0f - maxY;
    w = maxX - minX;
    h = maxY - minY;
    return true;
}

bool SimDriver::Click(const std::string& target, std::string& error) {
    // The system dialog sits above the game and takes the click first.
    if (_dialog->open() && (target == "positive" || target == "negative" ||
                            target == "NativeDialog/positive" || target == "NativeDialog/negative")) {
        bool positive = target.find("positive") != std::string::npos;
        // Press reports failure when the open dialog lacks that button, as one without a negative
        // choice does.
        if (!_dialog->Press(positive)) {
            error = "the dialog has no " + target + " button";
            return false;
        }
        Frame(kFrame);
        return true;
    }
    GameObject* go = FindObject(target);
    if (!go) {
        error = "no active object named " + target;
        return false;
    }
    float x, y, w, h;
    // The result is not needed here: without a rectangle the size is 0, and the centre worked out
    // below is the object's position itself.
    DesignRect(*go, x, y, w, h);
    if (!_io.pointerDown) {
        error = "pointer input is not available in this build";
        return false;
    }
    float cx = x + w / 2, cy = y + h / 2;
    // Press and release fall in separate frames, so the game has a step in which the pointer is
    // down. The callbacks are given the point alone, not the object that was found.
    _io.pointerDown(cx, cy);
    Frame(kFrame);
    _io.pointerUp(cx, cy);
    Frame(kFrame);
    return true;
}

// Carries out one script line. False means the command was refused or failed, and the reason goes
// into error for RunScript to print.
bool SimDriver::Execute(const std::string& rawLine, std::string& error) {
    std::string line = rawLine;
    // Lines of spaces or tabs and lines starting with # succeed without doing anything. They are
    // dealt with before w[0] is read, since a blank line yields no words.
    if (auto hash = line.find_first_not_of(" \t"); hash == std::string::npos || line[hash] == '#')
        return true;
    auto w = Split(line);
    const std::string& cmd = w[0];
    // n counts the command word as well: need(2) asks for one argument, and the message says so by
    // printing n - 1.
    auto need = [&](size_t n) {
        if (w.size() == n) return true;
        error = "'" + cmd + "' takes " + std::to_string(n - 1) + " argument(s): " + line;
        return false;
    };
    // After a quit there is no game to take input. A wait is still accepted, but RunFor then
    // returns at once; a dump shows what remains, and restart brings the game back.
    if (_quit && cmd != "restart" && cmd != "dump" && cmd != "wait") {
        error = "the game has quit; only restart, dump and wait are possible: " + line;
        return false;
    }
    if (cmd == "wait") {
        if (!need(2)) return false;
        double s;
        if (!ParseDuration(w[1], s)) {
            error = "wait: not a duration (1.5s, 30f, 2h): " + w[1];
            return false;
        }
        RunFor(s);
        return true;
    }
    if (cmd == "mark") {
        // mark LABEL: the frames from here on are listed under LABEL in the frame timings.
        if (!need(2)) return false;
        _mark = w[1];
        return true;
    }
    if (cmd == "clock") {
        if (!need(2)) return false;
        double s;
        std::string arg = w[1];
        bool back = !arg.empty() && arg[0] == '-';
        // The minus is taken off first because ParseDuration refuses negative values; the sign is
        // put back when the clock is moved.
        if (back) arg = arg.substr(1);
        if (!ParseDuration(arg, s)) {
            error = "clock: not a duration (+3600s, +10h): " + w[1];
            return false;
        }
        // Shifts the device clock alone. Game time does not move and no frame is run, so the game
        // meets the jump at its next frame.
        _clock->Advance(Engine::TimeSpan::FromSeconds(back ? -s : s));
        return true;
    }
    if (cmd == "tap" || cmd == "drag") {
        // Counts with the command word: tap X Y, or drag X1 Y1 X2 Y2 with the number of steps as
        // an optional sixth word.
        size_t n = cmd == "tap" ? 3 : 5;
        if (w.size() != n && !(cmd == "drag" && w.size() == 6)) {
            error = cmd + ": wrong number of arguments: " + line;
            return false;
        }
        std::vector<float> v(w.size() - 1);
        for (size_t i = 1; i < w.size(); ++i)
            if (!ParseFloat(w[i], v[i - 1])) {
                error = cmd + ": not a number: " + w[i];
                return false;
            }
        if (!_io.pointerDown) {
            error = "pointer input is not available in this build";
            return false;
        }
        if (cmd == "tap") {
            _io.pointerDown(v[0], v[1]);
            Frame(kFrame);
            _io.pointerUp(v[0], v[1]);
            Frame(kFrame);
        } else {
            // The given step count is cut to a whole number and raised to at least 1. For "drag
            // 100 200 300 200 4" the pointer moves to x = 150, 200, 250 and 300, one frame each,
            // with a frame for the press before and one for the release after.
            int steps = w.size() == 6 ? std::max(1, static_cast<int>(v[4])) : 10;
            _io.pointerDown(v[0], v[1]);
            Frame(kFrame);
            for (int i = 1; i <= steps; ++i) {
                // The cast keeps this from being an integer division, which would give 0 up to the
                // last step. At i == steps t is exactly 1, so the pointer reaches the end point
                // before it is released.
                float t = static_cast<float>(i) / steps;
                _io.pointerMove(v[0] + (v[2] - v[0]) * t, v[1] + (v[3] - v[1]) * t);
                Frame(kFrame);
            }
            _io.pointerUp(v[2], v[3]);
            Frame(kFrame);
        }
        return true;
    }
    if (cmd == "click") {
        if (!need(2)) return false;
        return Click(w[1], error);
    }
    if (cmd == "dismiss") {
        // dismiss NAME [PREFIX]: clicks NAME while such an object is there (notices that come
        // one after another, as many as a harvest made); none there is no error. With a
        // prefix, each one is dumped and drawn first (PREFIX_1.json and .png, PREFIX_2...)
        if (w.size() != 2 && w.size() != 3) {
            error = "dismiss takes a name and an optional dump prefix: " + line;
            return false;
        }
        // The limit ends the loop when an object with this name never goes away; the command then
        // succeeds all the same.
        for (int i = 0; i < 100 && !_quit; ++i) {
            if (!FindObject(w[1])) {
                RunFor(0.5);  // the next notice may still be on its way
                if (!FindObject(w[1])) return true;
            }
            if (w.size() == 3) {
                std::string file = w[2] + "_" + std::to_string(i + 1);
                // Goes through Execute so that the file is written just as by a dump command. The
                // picture below is optional: without a way to save one, only the JSON is written,
                // whereas shot reports an error.
                if (!Execute("dump " + file + ".json", error)) return false;
                if (_io.savePng && !_io.savePng(file + ".png", error)) return false;
            }
            if (!Click(w[1], error)) return false;
            // Gives the clicked notice time to close and the next one time to open before the name
            // is looked up again.
            RunFor(0.5);
        }
        return true;
    }
    if (cmd == "key") {
        if (!need(2)) return false;
        if (w[1] != "back") {
            error = "key: only 'back' is known: " + w[1];
            return false;
        }
        Engine::Input::PressKey(Engine::KeyCode::Escape);
        Frame(kFrame);
        return true;
    }
    if (cmd == "app") {
        if (!need(2)) return false;
        if (w[1] == "pause") {
            // Focus goes before the pause and comes back after it, so resume undoes the two in
            // reverse order.
            Engine::Application::OnFocus(false);
            Engine::Application::OnPause(true);
        } else if (w[1] == "resume") {
            Engine::Application::OnPause(false);
            Engine::Application::OnFocus(true);
        } else if (w[1] == "quit") {
            // Ends the game without asking it, unlike close, where OnCloseRequested may refuse.
            _quit = true;
            _host.Shutdown();
            // What the store had still to say was for the game that is gone.
            _store->DropPending();
            return true;
        } else if (w[1] == "close") {
            // The player closes the window: the game may stay (a full disk), then the
            // frames go on.
            if (Engine::Application::OnCloseRequested()) {
                _quit = true;
                _host.Shutdown();
                _store->DropPending();
                return true;
            }
        } else {
            error = "app: pause, resume, quit or close: " + w[1];
            return false;
        }
        // Reached after pause, resume and a refused close, so that the game has a frame in which
        // to react.
        Frame(kFrame);
        return true;
    }
    // Starts the game again on the same data folder, as a player would after closing it. The
    // virtual clock runs on, the scripted services and the collected log are kept, and the random
    // generator is not seeded again. If the game has already quit, the Shutdown does nothing.
    if (cmd == "restart") {
        if (!need(1)) return false;
        _host.Shutdown();
        _store->DropPending();
        _quit = false;
        _host.Launch({_options.dataDir, _options.packagedDir, _clock, _options.language});
        if (_io.onLaunch) _io.onLaunch();
        Frame(kFrame);
        return true;
    }
    if (cmd == "shot") {
        if (!need(2)) return false;
        if (!_io.savePng) {
            error = "screenshots are not available in this build";
            return false;
        }
        return _io.savePng(w[1], error);
    }
    if (cmd == "dump") {
        if (!need(2)) return false;
        std::ofstream out(w[1]);
        if (!out) {
            error = "dump: cannot write " + w[1];
            return false;
        }
        // Bytes that are not valid UTF-8 are written as the replacement character; in its default
        // mode the JSON library would throw on them.
        out << Dump().dump(2, ' ', false, json::error_handler_t::replace) << "\n";
        return static_cast<bool>(out);
    }
    if (cmd == "ad") {
        if (!need(2)) return false;
        if (w[1] != "watch" && w[1] != "close-early" && w[1] != "fail" && w[1] != "none") {
            error = "ad: watch, close-early, fail or none: " + w[1];
            return false;
        }
        using B = Engine::ScriptedAdvertNetwork::Behaviour;
        // Only sets what the next advert will do, so it belongs before the click that opens one.
        // No frame is run.
        _adverts->SetNext(w[1] == "watch"         ? B::Watch
                          : w[1] == "close-early" ? B::CloseEarly
                          : w[1] == "fail"        ? B::Fail
                                                  : B::None);
        return true;
    }
    if (cmd == "store") {
        // init-fail takes a reason as a further word, so it needs three. The size is tested before
        // w[1] is read, so a bare "store" ends in the usual message about arguments.
        if (!need(w.size() >= 2 && w[1] == "init-fail" ? 3 : 2)) return false;
        using O = Engine::ScriptedStore::Outcome;
        using R = Engine::InitializationFailureReason;
        static const std::map<std::string, O> outcomes = {
            {"approve", O::Approve}, {"cancel", O::Cancel},       {"fail", O::Fail},
            {"pending", O::Pending}, {"duplicate", O::Duplicate}, {"unavailable", O::Unavailable}};
        static const std::map<std::string, R> reasons = {{"purchasing-unavailable", R::PurchasingUnavailable},
                                                         {"no-products", R::NoProductsAvailable},
                                                         {"app-not-known", R::AppNotKnown},
                                                         {"other", R::Other}};
        if (w[1] == "init-fail") {
            auto it = reasons.find(w[2]);
            if (it == reasons.end()) {
                error =
                    "store init-fail: purchasing-unavailable, no-products, app-not-known or other: " + w[2];
                return false;
            }
            // A failing start of the store is scripted apart from the outcome of a purchase, which
            // SetNext sets below.
            _store->SetNextInitializeFailure(it->second);
            return true;
        }
        auto it = outcomes.find(w[1]);
        if (it == outcomes.end()) {
            error =
                "store: approve, cancel, fail, pending, duplicate, unavailable or init-fail REASON: " + w[1];
            return false;
        }
        _store->SetNext(it->second);
        return true;
    }
    if (cmd == "preview") {
        // preview NAME [ko|en]: opens a common dialog, the cover or a toast (see UiPreview).
        if (w.size() != 2 && w.size() != 3) {
            error = "preview takes a name and an optional language: " + line;
            return false;
        }
        if (!UiPreview::Open(w[1], w.size() == 3 ? w[2] : "", error)) return false;
        Frame(kFrame);
        return true;
    }
    error = "unknown command: " + cmd;
    return false;
}

// Describes an object and, by recursion, the active objects below it. Either "rect" or "position"
// is given, both in the coordinates tap takes, so a script can aim with them.
json SimDriver::DumpObject(GameObject& go) const {
    json node;
    node["name"] = go.name();
    node["path"] = go.Path();
    float x, y, wd, h;
    if (DesignRect(go, x, y, wd, h)) {
        node["rect"] = {x, y, wd, h};
    } else {
        node["position"] = {x, y};
    }
    // The hook adds to the node what it knows of the object; without one, the name, place and
    // children are all there is.
    if (_io.describe) _io.describe(go, node);
    json children = json::array();
    for (size_t i = 0; i < go.childCount(); ++i) {
        GameObject* ch = go.GetChild(i);
        // The object's own flag is enough here: Dump starts at active roots, and the recursion
        // enters active children only, so each parent is already known to be active.
        if (ch->activeSelf() && !ch->isDestroying()) children.push_back(DumpObject(*ch));
    }
    if (!children.empty()) node["children"] = std::move(children);
    return node;
}

// Takes a snapshot of the record, the preferences, the visible objects and the services. It runs
// no frame, so two dumps in a row describe the same moment.
json SimDriver::Dump() const {
    json doc;
    doc["record"] = PlayerRecordJson::Current();
    doc["prefs"] = Engine::Preferences::ToJson();
    json ui = json::array();
    for (Engine::Scene* sc : Engine::World::loadedScenes())
        for (size_t i = 0; i < sc->rootCount(); ++i) {
            GameObject* root = sc->GetRoot(i);
            // The system dialog is listed once, as the platform would describe it (below).
            if (root->activeSelf() && !root->isDestroying() && root->name() != "NativeDialog")
                ui.push_back(DumpObject(*root));
        }
    // The services are created in Start, hence the null tests on them here and below. The button
    // paths written here are also the names Click accepts.
    if (_dialog && _dialog->open()) {
        const auto& d = *_dialog->open();
        json dn = {
            {"name", "NativeDialog"}, {"path", "NativeDialog"}, {"text", d.message}, {"interactable", true}};
        if (!d.title.empty()) dn["title"] = d.title;
        dn["children"] = json::array({{{"name", "positive"},
                                       {"path", "NativeDialog/positive"},
                                       {"text", d.positive},
                                       {"interactable", true}}});
        // The second button is listed only if the dialog has one, in keeping with Click, which
        // fails when asked to press a missing button.
        if (d.negative)
            dn["children"].push_back({{"name", "negative"},
                                      {"path", "NativeDialog/negative"},
                                      {"text", *d.negative},
                                      {"interactable", true}});
        ui.push_back(dn);
    }
    doc["ui"] = std::move(ui);
    // Paths of the pictures and texts in the order they are drawn (later ones on top).
    json drawOrder = json::array();
    for (const Engine::DrawItem& item : Engine::RenderSystem::CollectDrawList())
        if (item.graphic->gameObject()->activeInHierarchy())
            drawOrder.push_back(item.graphic->gameObject()->Path());
    doc["drawOrder"] = std::move(drawOrder);
    doc["log"] = _logLines;
    doc["services"]["token"] = AccessToken::StateName(AccessToken::Instance().state());
    // What sounds now, and what started in the frame last run.
    json sound = {{"playing", json::array()}, {"lastFrame", json::array()}};
    if (_audio) {
        for (const auto& v : _audio->Playing())
            sound["playing"].push_back({{"clip", v.clip->name()}, {"volume", v.volume}, {"loop", v.loop}});
        for (const auto& p : _audio->PlayedInFrame(Engine::Time::frameCount()))
            sound["lastFrame"].push_back(p.clip);
    }
    doc["sound"] = std::move(sound);
    doc["toasts"] = _toast ? _toast->shown() : std::vector<std::string>{};
    json notifications = json::array();
    if (_notifications)
        for (const auto& n : _notifications->scheduled())
            notifications.push_back(
                {{"id", n.id}, {"delaySeconds", n.delaySeconds}, {"title", n.title}, {"text", n.text}});
    doc["notifications"] = std::move(notifications);
    // The device services: what is scheduled, whether analytics runs, how the network looks.
    json scheduled = json::array();
    // The same reminders as above, here with the local time at which each is due instead of the
    // delay.
    if (_notifications)
        for (const auto& n : _notifications->scheduled())
            scheduled.push_back({{"id", n.id}, {"due", n.due.ToLocalTime().ToIso8601()}, {"title", n.title}});
    doc["services"]["notifications"] = std::move(scheduled);
    doc["services"]["analytics"] = {{"initialized", FirebaseManager::isInitialized()},
                                    {"on", _analytics && _analytics->collectionEnabled()},
                                    {"events", _analytics ? _analytics->events().size() : 0}};
    doc["services"]["reachability"] = _reachability ? _reachability->status() : 0;
    // Two separate times: the clock command shifts the first and leaves the second alone.
    doc["time"] = {{"clock", _clock ? _clock->Now().ToIso8601() : ""}, {"gameSeconds", Engine::Time::time()}};
    // Rows of each table that loaded; a table that failed (and those after it) is absent.
    json tables = json::object();
    // InstanceIfExists is used so that a dump does not create the manager; the list stays empty if
    // the game has not made one. The resources below are read in the same way.
    if (TableManager* t = TableManager::InstanceIfExists())
        for (const auto& [name, rows] : t->LoadedRowCounts()) tables[name] = rows;
    doc["tables"] = std::move(tables);
    // The object templates the game has built its popups and fruits from, and where each came from.
    json resources = json::array();
    if (ResourceManager* r = ResourceManager::InstanceIfExists())
        for (const ResourceManager::Served& served : r->served())
            resources.push_back({{"name", served.name}, {"from", served.bBuiltIn ? "built-in" : "bundle"}});
    doc["resources"] = std::move(resources);
    // The language the texts are shown in: Korean, or English for every other language.
    doc["lang"] = _host.running() && LocalizationManager::Instance().GetCurrentLanguage() ==
                                         Engine::SystemLanguage::Korean
                      ? "ko"
                      : "en";
    // What a window would follow: the player's full screen and low-power choices, the title.
    doc["window"] = {{"fullScreen", Engine::WindowSettings::fullScreen()},
                     {"lowPower", Engine::WindowSettings::lowPower()},
                     {"title", Engine::WindowSettings::title()}};
    return doc;
}

// Runs lines until the input ends. From a script file the first failing line stops the run with
// status 2, as later commands would build on a state that was never reached. In interactive mode
// the error is reported and the next line is read, so the status is 0.
int SimDriver::RunScript(std::istream& in, std::ostream& out, std::ostream& err, bool interactive) {
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in a message matches the line in
        // the script.
        ++lineNo;
        std::string error;
        if (!Execute(line, error)) {
            err << "velqua-sim: line " << lineNo << ": " << error << "\n";
            if (interactive) {
                // endl flushes, so a program that drives this through a pipe gets its answer
                // before it has to send the next line.
                out << "error: " << error << std::endl;
                continue;
            }
            return 2;
        }
        // Every accepted line is answered, blank ones and comments included, so replies can be
        // matched to lines one to one.
        if (interactive) out << "ok" << std::endl;
    }
    return 0;
}

}  // namespace Velqua
