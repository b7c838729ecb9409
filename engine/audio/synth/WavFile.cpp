/*
 * Converts between an AudioBuffer and a 16-bit PCM WAV file, handling numbers byte by byte so the
 * layout stays little-endian on any host. Write builds the complete file in memory, stores it
 * under a neighbouring name and renames it. Read loads the whole file and walks its chunks,
 * returning at the first data chunk. Both scale by 32767, so an in-range sample comes back changed
 * only by rounding.
 */
#include "engine/audio/synth/WavFile.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Velqua::Engine::Synth {

namespace {

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v & 0xff));
    out.push_back(uint8_t((v >> 8) & 0xff));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xffff);
    PutU16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// Callers must make sure at + 1 is inside the buffer, since nothing is checked here. The result is
// 32 bits wide so that GetU32 can shift the upper half by 16 without losing it.
uint32_t GetU16(const std::vector<uint8_t>& in, size_t at) {
    return uint32_t(in[at]) | uint32_t(in[at + 1]) << 8;
}

uint32_t GetU32(const std::vector<uint8_t>& in, size_t at) {
    return GetU16(in, at) | GetU16(in, at + 2) << 16;
}

}  // namespace

// Full scale is symmetric: 1.0 gives 32767 and -1.0 gives -32767, while -32768 is left for samples
// below -1.0 and NaN. Halves round away from zero, so 0.5 becomes 16383.5 and then 16384.
int16_t WavFile::Quantize(float sample) {
    double scaled = std::round(double(sample) * 32767.0);
    if (!(scaled >= -32768.0)) scaled = -32768.0;  // also catches NaN
    if (scaled > 32767.0) scaled = 32767.0;
    return int16_t(scaled);
}

void WavFile::Write(const AudioBuffer& buffer, const std::filesystem::path& path) {
    const uint32_t channels = uint32_t(buffer.Channels());
    const uint32_t rate = uint32_t(buffer.SampleRate());
    const uint32_t dataBytes = uint32_t(buffer.Samples().size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the data
    // header, then the samples.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, channels);
    PutU32(out, rate);
    PutU32(out, rate * channels * 2);
    PutU16(out, channels * 2);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (float s : buffer.Samples()) PutU16(out, uint16_t(Quantize(s)));

    std::filesystem::path temp = path;
    temp += ".part";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) throw WavError(path.string() + ": cannot open for writing");
        file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        if (!file) throw WavError(path.string() + ": write failed");
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        throw WavError(path.string() + ": cannot replace the file");
    }
}

AudioBuffer WavFile::Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw WavError(path.string() + ": cannot open");
    std::vector<uint8_t> in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto fail = [&](const std::string& why) { return WavError(path.string() + ": " + why); };
    if (in.size() < 12 || std::memcmp(in.data(), "RIFF", 4) != 0 ||
        std::memcmp(in.data() + 8, "WAVE", 4) != 0)
        throw fail("not a RIFF/WAVE file");

    uint32_t channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= in.size()) {
        const uint32_t size = GetU32(in, at + 4);
        const size_t body = at + 8;
        // The loop condition keeps body within the file, so this subtraction cannot wrap.
        if (size > in.size() - body) throw fail("chunk runs past the end of the file");
        if (std::memcmp(in.data() + at, "fmt ", 4) == 0) {
            if (size < 16) throw fail("format chunk too short");
            if (GetU16(in, body) != 1) throw fail("not PCM");
            channels = GetU16(in, body + 2);
            rate = GetU32(in, body + 4);
            bits = GetU16(in, body + 14);
            if (bits != 16) throw fail("not 16-bit");
            if (channels < 1 || channels > 8 || rate == 0) throw fail("bad channel count or sample rate");
            haveFormat = true;
        } else if (std::memcmp(in.data() + at, "data", 4) == 0) {
            if (!haveFormat) throw fail("data chunk before format chunk");
            // The format check has ensured at least one channel, so the divisor is not zero. A
            // stereo frame is 4 bytes, so a chunk of 6 is refused.
            if (size % (2 * channels) != 0) throw fail("data chunk holds a partial frame");
            AudioBuffer buffer(int(channels), int(rate), size / (2 * channels));
            auto& samples = buffer.Samples();
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = float(int16_t(GetU16(in, body + 2 * i))) / 32767.0f;
            return buffer;
        }
        // Chunks are padded to an even length that size leaves out: a 5-byte chunk with its body
        // at 20 puts the next header at 26.
        at = body + size + (size & 1);
    }
    throw fail("no data chunk");
}

}  // namespace Velqua::Engine::Synth
