// Reads and writes 16-bit PCM WAV files, the format the game's mixer loads. Writing
// rounds and clamps to the 16-bit range; reading is strict and reports malformed
// files as errors instead of guessing.
#pragma once

#include <filesystem>
#include <stdexcept>

#include "engine/audio/synth/AudioBuffer.h"

namespace Velqua::Engine::Synth {

class WavError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WavFile {
public:
    // Writes through a temporary file and a rename, so a failed write never leaves a
    // truncated clip where the game would pick it up. Throws WavError.
    static void Write(const AudioBuffer& buffer, const std::filesystem::path& path);
    // Throws WavError naming the file when it is not 16-bit PCM WAV.
    static AudioBuffer Read(const std::filesystem::path& path);

    // Sample value to the 16-bit integer it is stored as.
    static int16_t Quantize(float sample);
};

}  // namespace Velqua::Engine::Synth
