/*
 * Runs two delay lines of equal length, where the input enters only the left one and each line's
 * lowpassed output feeds the other.
 */
#include "engine/audio/synth/Echo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Velqua::Engine::Synth {

Echo::Echo(const EchoSettings& s, int sampleRate)
    : _feedback(float(std::clamp(s.feedback, 0.0, 0.95))),
      _toneCoefficient(float(1.0 - std::exp(-2.0 * std::numbers::pi * std::max(s.tone, 20.0) / sampleRate))) {
    // At least one frame, so that there is a slot to read even for a time of zero.
    size_t length = std::max<size_t>(1, size_t(std::lround(s.time * sampleRate)));
    _line[0].assign(length, 0.0f);
    _line[1].assign(length, 0.0f);
}

void Echo::Process(float inLeft, float inRight, float& outLeft, float& outRight) {
    // Read before the slot is overwritten, so it holds what was stored one full line ago.
    float left = _line[0][_at];
    float right = _line[1][_at];
    _toneState[0] += _toneCoefficient * (left - _toneState[0]);
    _toneState[1] += _toneCoefficient * (right - _toneState[1]);
    // Ping-pong: what comes out on the left goes round again on the right.
    _line[0][_at] = 0.5f * (inLeft + inRight) + _toneState[1] * _feedback;
    _line[1][_at] = _toneState[0] * _feedback;
    if (++_at == _line[0].size()) _at = 0;
    outLeft = left;
    outRight = right;
}

}  // namespace Velqua::Engine::Synth
