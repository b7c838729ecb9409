#include "game/shell/DynamicScreen.h"

#include "engine/ui/Camera.h"
#include "engine/ui/Screen.h"
#include "game/shell/Debug.h"
#include "game/shell/GameConfig.h"

namespace Velqua {

float DynamicScreen::OrthographicSize(int w, int h, float pixelsToUnits) {
    if (pixelsToUnits <= 0) {
        Debug::LogError("DynamicScreen: PIXELS_TO_UNITS must be positive; 1 is used");
        pixelsToUnits = 1.0f;
    }
    if (w <= 0 || h <= 0) {
        Debug::LogError("DynamicScreen: no screen size (" + std::to_string(w) + " x " + std::to_string(h) +
                        ")");
        return GameConfig::HALF_DESIRED_HEIGHT / pixelsToUnits;
    }
    // Compared as w * 1920 < 1080 * h so the design's own aspect is not lost to rounding.
    if (static_cast<double>(w) * GameConfig::DESIRED_HEIGHT <
        GameConfig::DESIRED_WIDTH * static_cast<double>(h))
        // In world units like the other branch, so the size does not jump at the design's
        // aspect when a pixel is not one unit.
        return static_cast<float>(GameConfig::DESIRED_WIDTH / w * (h / GameConfig::DESIRED_HEIGHT) *
                                  GameConfig::HALF_DESIRED_HEIGHT / pixelsToUnits);
    return GameConfig::HALF_DESIRED_HEIGHT / pixelsToUnits;
}

DynamicScreen::~DynamicScreen() {
    if (_screenListener) Engine::Screen::RemoveChangeListener(_screenListener);
}

void DynamicScreen::OnCreate() {
    Fit();
    _screenListener = Engine::Screen::AddChangeListener([this] { Fit(); });
}

void DynamicScreen::OnDestroy() {
    if (_screenListener) Engine::Screen::RemoveChangeListener(_screenListener);
    _screenListener = 0;
}

void DynamicScreen::Fit() {
    auto* camera = gameObject()->GetComponent<Engine::Camera>();
    if (!camera) {
        Debug::LogError("Camera컴포넌트가 게임오브젝트에 없습니다.");
        return;
    }
    // A camera the game has switched off stays off; one on an inactive object cannot be
    // switched back by a task, so it is only resized.
    bool hold = refreshEnabled && camera->enabled() && isActiveAndEnabled();
    if (hold) camera->SetEnabled(false);
    camera->SetOrthographicSize(
        OrthographicSize(Engine::Screen::outputWidth(), Engine::Screen::outputHeight(), PIXELS_TO_UNITS));
    if (hold) StartCoroutine(EnableNextFrame());
}

Engine::Task DynamicScreen::EnableNextFrame() {
    co_await Engine::NextFrame{};
    if (auto* camera = gameObject()->GetComponent<Engine::Camera>()) camera->SetEnabled(true);
}

}  // namespace Velqua
