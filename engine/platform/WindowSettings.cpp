/*
 * Reads the window's stored choices from the preferences on each call and keeps just the title and
 * the change counter in memory. A setter given the present value does nothing; a new full-screen,
 * low-power or title value is stored first and then announced through Changed.
 */
#include "engine/platform/WindowSettings.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/platform/MainLoop.h"
#include "engine/prefs/Preferences.h"

namespace Velqua::Engine {

namespace {

// The largest window edge taken from the stored place; anything beyond is a damaged value.
constexpr int kMaxEdge = 16384;

}  // namespace

bool WindowSettings::fullScreen() {
    // Only a stored int of 1 means on; a missing key or a value of another type reads as off.
    return Preferences::GetInt(FULL_SCREEN, 0) == 1;
}

void WindowSettings::SetFullScreen(bool on) {
    if (on == fullScreen()) return;
    Preferences::SetInt(FULL_SCREEN, on ? 1 : 0);
    Changed();
}

bool WindowSettings::lowPower() {
    return Preferences::GetInt(LOW_POWER, 0) == 1;
}

void WindowSettings::SetLowPower(bool on) {
    if (on == lowPower()) return;
    Preferences::SetInt(LOW_POWER, on ? 1 : 0);
    Changed();
}

std::optional<WindowSettings::Placement> WindowSettings::placement() {
    if (!Preferences::HasKey(PLACEMENT)) return std::nullopt;
    const std::string text = Preferences::GetString(PLACEMENT);
    Placement p;
    char tail = 0;
    // The %c catches trailing text: "10,20,800,600" converts four fields and passes,
    // "10,20,800,600x" converts five and is refused.
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d%c", &p.x, &p.y, &p.width, &p.height, &tail) != 4 ||
        p.width < 1 || p.height < 1 || p.width > kMaxEdge || p.height > kMaxEdge || p.x < -kMaxEdge ||
        p.x > kMaxEdge || p.y < -kMaxEdge || p.y > kMaxEdge) {
        PlatformLog::Write(LogLevel::Warning, std::string("Window: stored place \"") + text +
                                                  "\" is not usable; placing afresh");
        return std::nullopt;
    }
    return p;
}

void WindowSettings::SetPlacement(const Placement& p) {
    // A damaged stored value reads as none, which equals no placement, so it is overwritten here.
    if (placement() == p) return;
    Preferences::SetString(PLACEMENT, std::to_string(p.x) + "," + std::to_string(p.y) + "," +
                                          std::to_string(p.width) + "," + std::to_string(p.height));
}

void WindowSettings::SetTitle(std::string title) {
    if (title == _title) return;
    _title = std::move(title);
    Changed();
}

void WindowSettings::Reset() {
    // The stored choices stay as they are.
    _title.clear();
    ++_version;
}

void WindowSettings::Changed() {
    ++_version;
    MainLoop::Wake();
}

}  // namespace Velqua::Engine
