// What the player chose for the desktop window, and what the game tells the window: full
// screen, the low-power frame rate, the window's last place on the desktop (all kept in the
// stored preferences without the user prefix, so every garden of a data folder shares them)
// and the title in the game's language. The window reads them once a frame through version(),
// which counts every change; the headless driver shows them in its dump.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Velqua::Engine {

class WindowSettings {
public:
    static constexpr const char* FULL_SCREEN = "windowFullScreen";
    static constexpr const char* LOW_POWER = "windowLowPower";
    static constexpr const char* PLACEMENT = "windowPlacement";
    // While in low power and nothing was pressed for IDLE_AFTER_SECONDS, frames (and so
    // redraws of what animates) come at most this often.
    static constexpr int LOW_POWER_IDLE_FPS = 4;
    static constexpr double IDLE_AFTER_SECONDS = 2.0;

    // Full screen: the window covers the display, the design letterboxed in it.
    static bool fullScreen();
    static void SetFullScreen(bool on);
    static bool lowPower();
    static void SetLowPower(bool on);

    // Where the window was and how big, in desktop coordinates ("X,Y,W,H" when stored).
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Placement&) const = default;
    };
    // None when nothing usable is stored (a damaged value is logged once and ignored).
    static std::optional<Placement> placement();
    static void SetPlacement(const Placement& p);

    // The window's title; empty until the game has its texts.
    static const std::string& title() { return _title; }
    static void SetTitle(std::string title);

    // Counts the changes of everything above (changes made outside the frame wake the loop).
    static uint64_t version() { return _version; }
    // Forgets the title (a new launch, tests).
    static void Reset();

private:
    static void Changed();
    static inline std::string _title;
    static inline uint64_t _version = 0;
};

}  // namespace Velqua::Engine
