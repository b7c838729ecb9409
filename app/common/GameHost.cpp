#include "app/common/GameHost.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/DeviceLanguage.h"
#include "engine/platform/WindowSettings.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "game/garden/SequenceNotice.h"
#include "game/startup/GameScenes.h"
#include "game/tables/LocalizationManager.h"

namespace Velqua {

namespace fs = std::filesystem;

namespace {

// Gives the window the game's name in its language once the texts have loaded; later changes
// of the language set it themselves.
class WindowTitle : public Engine::Component {
protected:
    void OnCreate() override { StartCoroutine(Run()); }

private:
    static Engine::Task Run() {
        while (!LocalizationManager::ShowTitle()) co_await Engine::WaitForSeconds(0.2f);
    }
};

}  // namespace

std::string GameHost::DefaultPackagedDir(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    fs::path dir = exe.parent_path();
    // Build tree: <build>/app/<exe> with the data in <build>/packaged.
    for (fs::path candidate :
         {dir.parent_path() / "packaged", dir / "packaged", dir.parent_path() / "share" / "velqua-garden"})
        if (fs::is_directory(candidate, ec)) return candidate.string();
    return VELQUA_DEFAULT_PACKAGED_DIR;
}

std::string GameHost::DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return (fs::path(x) / "velqua-garden").string();
    if (const char* h = std::getenv("HOME"); h && *h)
        return (fs::path(h) / ".local/share/velqua-garden").string();
    return "velqua-garden-data";
}

void GameHost::Launch(const GameHostOptions& options) {
    _options = options;
    std::error_code ec;
    fs::create_directories(options.dataDir, ec);
    if (ec) Engine::PlatformLog::Write(Engine::LogLevel::Error, "Data folder not usable: " + options.dataDir);
    Engine::Application::Reset();
    Engine::Application::SetPersistentDataPath(options.dataDir);
    Engine::Application::SetPackagedDataPath(options.packagedDir);
    Engine::PlatformLog::Write(Engine::LogLevel::Info, "Packaged data: " + options.packagedDir);
    Engine::DeviceClock::Set(options.clock);
    // The driver plays a device set to that language; the game still keeps the language
    // it chose at its first start.
    if (options.language == "ko")
        Engine::DeviceLanguage::SetOverride(Engine::SystemLanguage::Korean);
    else if (options.language == "en")
        Engine::DeviceLanguage::SetOverride(Engine::SystemLanguage::English);
    else {
        if (!options.language.empty())
            Engine::PlatformLog::Write(Engine::LogLevel::Error,
                                       "Language not known: " + options.language + "; using the device's");
        Engine::DeviceLanguage::SetOverride(std::nullopt);
    }
    Engine::Preferences::Open((fs::path(options.dataDir) / "prefs.json").string());
    Engine::World::Reset();
    // A launch is a new process: the notices queued before the game are read afresh at
    // their first use.
    SequenceNotice::Forget();
    GameScenes::Register();
    Engine::World::LoadScene("Container", Engine::LoadSceneMode::Single);
    Engine::WindowSettings::Reset();
    Engine::GameObject* title = Engine::GameObject::Create("WindowTitle");
    Engine::World::DontDestroyOnLoad(title);
    title->AddComponent<WindowTitle>();
    _running = true;
}

void GameHost::Shutdown() {
    if (!_running) return;
    Engine::Application::OnQuit();
    Engine::World::Reset();
    Engine::Preferences::Close();
    _running = false;
}

}  // namespace Velqua
