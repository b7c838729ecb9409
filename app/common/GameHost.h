// Starts the game on whatever backend runs the frames: sets the data folders, the device
// clock and the stored preferences, registers the scenes and loads the game scene. The
// window executable and the headless driver share it, so both run the same game.
#pragma once

#include <memory>
#include <string>

#include "engine/time/Clock.h"

namespace Velqua {

struct GameHostOptions {
    std::string dataDir;                   // persistent data folder
    std::string packagedDir;               // read-only packaged data ("" = the build's or installed default)
    std::shared_ptr<Engine::Clock> clock;  // nullptr = the system clock
    std::string language;                  // "" = from the device locale; "ko" or "en" to force
};

class GameHost {
public:
    // The packaged data folder next to the executable (build tree) or under share/.
    static std::string DefaultPackagedDir(const char* argv0);
    static std::string DefaultDataDir();

    void Launch(const GameHostOptions& options);
    // Raises quit (saves) and tears every scene down.
    void Shutdown();
    bool running() const { return _running; }
    const GameHostOptions& options() const { return _options; }

private:
    GameHostOptions _options;
    bool _running = false;
};

}  // namespace Velqua
