// Frame time as game code sees it: scaled game time and its delta, unscaled real time
// since start, the frame count, the time scale, the fixed step and the target frame
// rate. The frame loop is the only writer.
#pragma once

#include <cstdint>

namespace Velqua::Engine {

class Time {
public:
    static float deltaTime() { return static_cast<float>(_deltaTime); }
    static float unscaledDeltaTime() { return static_cast<float>(_unscaledDeltaTime); }
    static double time() { return _time; }                  // scaled seconds since start
    static double unscaledTime() { return _unscaledTime; }  // real seconds since start
    static double realtimeSinceStartup() { return _unscaledTime; }
    static uint64_t frameCount() { return _frameCount; }
    static float timeScale() { return _timeScale; }
    static void SetTimeScale(float s) { _timeScale = s < 0 ? 0 : s; }
    static float fixedDeltaTime() { return _fixedDeltaTime; }
    static void SetFixedDeltaTime(float s) { _fixedDeltaTime = s > 0.0001f ? s : 0.0001f; }
    static int targetFrameRate() { return _targetFrameRate; }
    static void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }

    // ---- frame loop only ----
    static void BeginFrame(double realDelta);
    static void Reset();
    static bool inFrame() { return _inFrame; }
    static void SetInFrame(bool v) { _inFrame = v; }

private:
    static inline double _deltaTime = 0, _unscaledDeltaTime = 0, _time = 0, _unscaledTime = 0;
    static inline uint64_t _frameCount = 0;
    static inline float _timeScale = 1, _fixedDeltaTime = 0.02f;
    static inline int _targetFrameRate = 60;
    static inline bool _inFrame = false;
};

}  // namespace Velqua::Engine
