// velqua-garden: the game in a window.
//   velqua-garden [--data DIR] [--size WxH] [--quit-after SECONDS] [--shot FILE.png] [--version]
// --data keeps a separate garden (for trying things out); --size opens the window at that
// size; --quit-after closes the window after that much real time, as a measurement needs;
// --shot saves the first frame drawn. A second start on the same data folder brings the
// running window to the front and ends at once, leaving the garden alone.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/common/GameHost.h"
#include "backends/common/SdlAudioDevice.h"
#include "backends/sdl/GameWindow.h"
#include "backends/sdl/SingleInstance.h"
#include "engine/audio/AudioDevice.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopNativeDialog.h"
#include "engine/platform/WindowSettings.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "engine/services/Analytics.h"
#include "engine/services/DesktopAdvertNetwork.h"
#include "engine/services/DesktopLocalNotifications.h"
#include "engine/services/DesktopStore.h"
#include "engine/services/Reachability.h"
#include "engine/services/SocialSdk.h"

namespace {

class QuitTimer : public Velqua::Engine::Component {
public:
    explicit QuitTimer(float seconds) : _seconds(seconds) {}

protected:
    void OnCreate() override { StartCoroutine(Run(_seconds)); }

private:
    static Velqua::Engine::Task Run(float seconds) {
        co_await Velqua::Engine::WaitForSecondsRealtime(seconds);
        Velqua::Engine::Application::Quit();
    }
    float _seconds;
};

// The reminder helper sits next to this executable.
std::string NotifyHelperPath(const char* argv0) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return (self.parent_path() / "velqua-notify").string();
}

void InstallDesktopServices(const std::string& dataDir, const char* argv0) {
    using namespace Velqua::Engine;
    DesktopNotificationOptions notify;
    notify.helperPath = NotifyHelperPath(argv0);
    LocalNotifications::SetCurrent(std::make_shared<DesktopLocalNotifications>(notify));
    // Events stay on this machine, in the data folder, and only while the player allows it.
    auto analytics = std::make_shared<JsonLinesAnalytics>(
        (std::filesystem::path(dataDir) / "analytics" / "events.jsonl").string(), VELQUA_ANALYTICS_MAX_BYTES);
    Analytics::SetCurrent(analytics);
    SocialSdk::SetCurrent(std::make_shared<DesktopSocialSdk>(analytics));
    Reachability::SetCurrent(
        std::make_shared<HttpReachability>(HttpReachabilityOptions{VELQUA_GAME_SERVER_URL}));
}

void RemoveDesktopServices() {
    using namespace Velqua::Engine;
    Reachability::SetCurrent(nullptr);
    SocialSdk::SetCurrent(nullptr);
    Analytics::SetCurrent(nullptr);
    LocalNotifications::SetCurrent(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    // The allocator keeps its default habits here: the window draws frame after frame, and
    // buffers handed back to the system after each would be mapped and faulted in afresh at
    // the next (a quarter of the garden's idle time went on that), for a megabyte or so.
    std::string dataDir = Velqua::GameHost::DefaultDataDir();
    float quitAfter = 0;
    std::string shot;
    std::string size;
    Velqua::Engine::Backend::WindowOptions options;
    CLI::App cli{"Velqua Garden: a cat grows in a flower pot and a coin tree grows cat-shaped fruits.",
                 "velqua-garden"};
    cli.set_version_flag("--version", "velqua-garden " VELQUA_VERSION);
    cli.add_option("--data", dataDir, "folder of the garden (default: $XDG_DATA_HOME/velqua-garden)")
        ->type_name("DIR");
    cli.add_option("--size", size, "open the window at this size instead of the last one")
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                int w = 0, h = 0;
                char tail = 0;
                if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > 16384 ||
                    h > 16384)
                    return "--size wants WIDTHxHEIGHT, as 540x1200";
                return "";
            },
            ""));
    cli.add_option("--quit-after", quitAfter, "close the window after this many seconds (measurements)")
        ->type_name("SECONDS")
        ->check(CLI::PositiveNumber);
    cli.add_option("--shot", shot, "save the first frame drawn as a PNG picture")->type_name("FILE.png");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }
    if (!size.empty()) std::sscanf(size.c_str(), "%dx%d", &options.width, &options.height);

    // One garden, one window: a second start brings the first to the front and leaves.
    Velqua::Engine::Backend::SingleInstance instance(dataDir);
    if (instance.Acquire() == Velqua::Engine::Backend::SingleInstance::State::Running) {
        const bool told = instance.SignalOwner();
        std::cerr << "velqua-garden: already running on " << dataDir;
        if (instance.otherPid() != 0) std::cerr << " (process " << instance.otherPid() << ")";
        std::cerr << (told ? "; brought it to the front\n" : "; it could not be brought to the front\n");
        return 0;
    }
    instance.Listen(&Velqua::Engine::Backend::GameWindow::RequestRaise);

    Velqua::Engine::Backend::GameWindow window(options);
    if (!window.ok()) {
        std::cerr << "velqua-garden: no window could be opened\n";
        return 1;
    }
    // Adverts on the desktop are a sponsor card the player can watch or close.
    Velqua::Engine::AdvertNetwork::SetCurrent(std::make_shared<Velqua::Engine::DesktopAdvertNetwork>());
    // Purchases on the desktop are test purchases confirmed on a purchase sheet.
    Velqua::Engine::Store::SetCurrent(std::make_shared<Velqua::Engine::DesktopStore>());
    Velqua::Engine::NativeDialog::SetCurrent(std::make_shared<Velqua::Engine::DesktopNativeDialog>());
    // Without a usable mixer the game plays on the silent device.
    auto audio = std::make_shared<Velqua::Engine::Backend::SdlAudioDevice>();
    if (audio->ok()) Velqua::Engine::AudioDevice::SetCurrent(audio);
    InstallDesktopServices(dataDir, argv[0]);
    Velqua::GameHost host;
    host.Launch({dataDir, Velqua::GameHost::DefaultPackagedDir(argv[0]), nullptr, ""});
    if (quitAfter > 0) {
        auto* go = Velqua::Engine::GameObject::Create("QuitTimer");
        Velqua::Engine::World::DontDestroyOnLoad(go);
        go->AddComponent<QuitTimer>(quitAfter);
    }
    if (!shot.empty()) window.RequestScreenshot(shot);
    int status = window.Run();
    host.Shutdown();
    RemoveDesktopServices();
    Velqua::Engine::AudioDevice::SetCurrent(nullptr);
    return status;
}
