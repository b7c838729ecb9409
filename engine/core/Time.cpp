/*
 * Keeps the frame clock: at time scale 0.5, a 0.02 s frame adds 0.02 to real time and 0.01 to game
 * time.
 */
#include "engine/core/Time.h"

namespace Velqua::Engine {

void Time::BeginFrame(double realDelta) {
    // Stops both clocks from running backwards.
    if (realDelta < 0) realDelta = 0;
    _unscaledDeltaTime = realDelta;
    _deltaTime = realDelta * _timeScale;
    _unscaledTime += realDelta;
    _time += _deltaTime;
    ++_frameCount;
}

void Time::Reset() {
    _deltaTime = _unscaledDeltaTime = _time = _unscaledTime = 0;
    _frameCount = 0;
    _timeScale = 1;
    _fixedDeltaTime = 0.02f;
    _targetFrameRate = 60;
    _inFrame = false;
}

}  // namespace Velqua::Engine
