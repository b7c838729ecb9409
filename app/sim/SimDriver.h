// The headless driver: runs the game on the headless backend with a virtual clock and
// executes a script of commands (wait, clock, tap, drag, click, key, app, restart, shot,
// dump, ad, store, preview). Each command either succeeds or stops the script with a message.
#pragma once

#include <fstream>
#include <functional>
#include <istream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/common/GameHost.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/platform/DesktopNativeDialog.h"
#include "engine/platform/NativeDialog.h"
#include "engine/platform/Toast.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Analytics.h"
#include "engine/services/LocalNotifications.h"
#include "engine/services/Reachability.h"
#include "engine/services/ScriptedAdvertNetwork.h"
#include "engine/services/ScriptedStore.h"
#include "engine/services/SocialSdk.h"
#include "engine/time/Clock.h"

namespace Velqua {

// What the driver needs from the drawing and input side.
struct SimIO {
    std::function<void(float x, float y)> pointerDown, pointerMove, pointerUp;
    std::function<bool(const std::string& path, std::string& error)> savePng;
    // Adds what an object shows (text, interactable) to its dump node.
    std::function<void(Engine::GameObject&, nlohmann::json&)> describe;
    // Whether an object takes pointer input (for click: the first such object under a point).
    std::function<void()> onLaunch;
};

class SimDriver {
public:
    struct Options {
        std::string dataDir;
        std::string packagedDir;
        std::string clockStart;  // ISO 8601 local time; "" = 2026-12-24T10:00:00
        std::string language;
        // When set, one line per frame: frame number, milliseconds the frame took (its
        // update and, when something changed, its drawing) and the current mark.
        std::string frameTimesPath;
        // When set, the game's random numbers start from it: two runs of a script with the
        // same seed play (and draw) the same scenes.
        std::optional<uint64_t> seed;
    };
    SimDriver(Options options, SimIO io);
    ~SimDriver();

    bool Start(std::string& error);
    // Runs one command line; false and a message on failure.
    bool Execute(const std::string& line, std::string& error);
    // Runs a whole script; returns the exit status (0, or 2 on a script error).
    int RunScript(std::istream& in, std::ostream& out, std::ostream& err, bool interactive);

    nlohmann::json Dump() const;
    // Design coordinates (x right, y down from the top-left) of an object's rectangle.
    static bool DesignRect(Engine::GameObject& go, float& x, float& y, float& w, float& h);

private:
    void RunFor(double seconds);
    void Frame(double dt);
    Engine::GameObject* FindObject(const std::string& nameOrPath);
    bool Click(const std::string& target, std::string& error);
    nlohmann::json DumpObject(Engine::GameObject& go) const;

    Options _options;
    SimIO _io;
    GameHost _host;
    std::shared_ptr<Engine::VirtualClock> _clock;
    // The system dialog is drawn (so shots show it) and answered by click.
    std::shared_ptr<Engine::DesktopNativeDialog> _dialog;
    std::shared_ptr<Engine::ScriptedAdvertNetwork> _adverts;
    std::shared_ptr<Engine::SilentAudioDevice> _audio;
    std::shared_ptr<Engine::RecordingToast> _toast;
    std::shared_ptr<Engine::RecordingLocalNotifications> _notifications;
    std::shared_ptr<Engine::ScriptedAnalytics> _analytics;
    std::shared_ptr<Engine::ScriptedReachability> _reachability;
    std::vector<std::string> _logLines;
    std::unique_ptr<std::ofstream> _frameTimes;
    std::string _mark = "-";
    int _logSink = 0;
    bool _quit = false;
    std::shared_ptr<Engine::ScriptedStore> _store;
};

}  // namespace Velqua
