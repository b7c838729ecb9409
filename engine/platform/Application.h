// The application as the platform sees it: focus, pause and quit notices from the window
// (focus lost/gained, minimised/restored, closed), a quit request from the game, and the
// folders it reads and writes. Backends call the On* functions; game code listens.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Velqua::Engine {

class Application {
public:
    using FocusListener = std::function<void(bool hasFocus)>;
    using PauseListener = std::function<void(bool paused)>;
    using QuitListener = std::function<void()>;
    // Asked when the player closes the application; false keeps it running.
    using CloseGuard = std::function<bool()>;

    static int AddFocusListener(FocusListener l);
    static int AddPauseListener(PauseListener l);
    static int AddQuitListener(QuitListener l);
    static void RemoveListener(int id);

    // ---- backends ----
    static void OnFocus(bool hasFocus);
    static void OnPause(bool paused);
    // Raises the quit notice once; later calls do nothing until Reset.
    static void OnQuit();
    // The player closes the application (the window's close button, or the game's Quit):
    // raises the quit notice, then asks the close guard. True when the application may end
    // now; false when the game keeps it open (work it must not lose is still unsaved), and
    // then a quit request of the game is withdrawn.
    static bool OnCloseRequested();
    // The game's close guard (one; a later call replaces it, Reset removes it).
    static void SetCloseGuard(CloseGuard guard) { _closeGuard = std::move(guard); }

    // ---- game ----
    // Asks the platform to end the application (the loop stops after the current frame).
    static void Quit();
    static bool quitRequested() { return _quitRequested; }

    // Persistent data folder (read-write) and packaged data folder (read-only).
    static const std::string& persistentDataPath() { return _persistentDataPath; }
    static void SetPersistentDataPath(std::string p) { _persistentDataPath = std::move(p); }
    static const std::string& packagedDataPath() { return _packagedDataPath; }
    static void SetPackagedDataPath(std::string p) { _packagedDataPath = std::move(p); }

    static void Reset();

private:
    struct Entry {
        int id;
        FocusListener focus;
        PauseListener pause;
        QuitListener quit;
    };
    static std::vector<Entry>& Entries();
    static inline int _nextId = 1;
    static inline bool _quitRequested = false;
    static inline bool _quitRaised = false;
    static inline CloseGuard _closeGuard;
    static inline std::string _persistentDataPath;
    static inline std::string _packagedDataPath;
};

}  // namespace Velqua::Engine
