// A block of floating-point audio frames, interleaved by channel, at a fixed sample
// rate. Everything the synthesizer renders lands in one of these before it is
// mastered and written out as a WAV file.
#pragma once

#include <cstddef>
#include <vector>

namespace Velqua::Engine::Synth {

inline constexpr int kSampleRate = 44100;

class AudioBuffer {
public:
    AudioBuffer() = default;
    AudioBuffer(int channels, int sampleRate, size_t frames);

    int Channels() const { return _channels; }
    int SampleRate() const { return _sampleRate; }
    size_t Frames() const { return _channels == 0 ? 0 : _samples.size() / _channels; }
    double Seconds() const { return _sampleRate == 0 ? 0.0 : double(Frames()) / _sampleRate; }

    float& At(size_t frame, int channel) { return _samples[frame * _channels + channel]; }
    float At(size_t frame, int channel) const { return _samples[frame * _channels + channel]; }
    std::vector<float>& Samples() { return _samples; }
    const std::vector<float>& Samples() const { return _samples; }

    // Largest absolute sample value over all channels.
    double Peak() const;
    // Root mean square over all samples of all channels.
    double Rms() const;
    // Average sample value of one channel (the DC offset).
    double Mean(int channel) const;
    void Scale(double gain);

private:
    int _channels = 0;
    int _sampleRate = 0;
    std::vector<float> _samples;
};

double LinearToDb(double linear);
double DbToLinear(double db);

}  // namespace Velqua::Engine::Synth
