#include "engine/audio/synth/Noise.h"

namespace Velqua::Engine::Synth {

Noise::Noise(uint32_t seed) : _state(seed * 2654435761u + 0x9e3779b9u) {
    if (_state == 0) _state = 0x6d2b79f5u;
}

double Noise::White() {
    // xorshift32: tiny, fast and fully deterministic across compilers.
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return double(_state) / 2147483648.0 - 1.0;
}

double Noise::Pink() {
    // Paul Kellet's economy filter bank over white noise.
    double w = White();
    _b[0] = 0.99886 * _b[0] + w * 0.0555179;
    _b[1] = 0.99332 * _b[1] + w * 0.0750759;
    _b[2] = 0.96900 * _b[2] + w * 0.1538520;
    _b[3] = 0.86650 * _b[3] + w * 0.3104856;
    _b[4] = 0.55000 * _b[4] + w * 0.5329522;
    _b[5] = -0.7616 * _b[5] - w * 0.0168980;
    double pink = _b[0] + _b[1] + _b[2] + _b[3] + _b[4] + _b[5] + _b[6] + w * 0.5362;
    _b[6] = w * 0.115926;
    return pink * 0.11;
}

}  // namespace Velqua::Engine::Synth
