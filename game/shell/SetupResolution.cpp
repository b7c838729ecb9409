/*
 * Apply reads the output size, passes it through RenderSize and hands the result to the screen.
 * The listener added in OnCreate repeats this on each change until OnDestroy or the destructor
 * removes it.
 */
#include "game/shell/SetupResolution.h"

#include <cstdint>

#include "engine/ui/Screen.h"
#include "game/shell/Debug.h"

namespace Velqua {

SetupResolution::Size SetupResolution::RenderSize(int w, int h) {
    if (w <= 0 || h <= 0) {
        Debug::LogError("SetupResolution: no screen size (" + std::to_string(w) + " x " + std::to_string(h) +
                        ")");
        // A valid side is kept and the other becomes 0, which also keeps a zero height out of the
        // division below.
        return {w > 0 ? w : 0, h > 0 ? h : 0};
    }
    // A 1080 x 1920 screen gives 1080 * 1024 / 1920 = 576, so 576 x 1024; the product is 64-bit so
    // it cannot overflow.
    if (h <= MAX_RENDER_HEIGHT) return {w, h};
    // Whole-number arithmetic: w x (1024 / h) truncated, without a float landing just under.
    return {static_cast<int>(static_cast<int64_t>(w) * MAX_RENDER_HEIGHT / h), MAX_RENDER_HEIGHT};
}

SetupResolution::~SetupResolution() {
    if (_screenListener) Engine::Screen::RemoveChangeListener(_screenListener);
}

void SetupResolution::OnCreate() {
    Apply();
    _screenListener = Engine::Screen::AddChangeListener([this] { Apply(); });
}

void SetupResolution::OnDestroy() {
    if (_screenListener) Engine::Screen::RemoveChangeListener(_screenListener);
    // Zero marks the listener as removed, so the destructor does not remove it again.
    _screenListener = 0;
}

void SetupResolution::Apply() {
    Size s = RenderSize(Engine::Screen::outputWidth(), Engine::Screen::outputHeight());
    Engine::Screen::SetResolution(s.width, s.height, true, PREFERRED_REFRESH_RATE);
}

}  // namespace Velqua
