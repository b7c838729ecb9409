// The mixer device on SDL's dummy driver (which every machine has): it opens, loads packaged
// clips with their length, and plays, loops and stops voices. Without a sound output it
// opens nothing, so no mixing runs for nobody.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "backends/common/SdlAudioDevice.h"
#include "engine/audio/synth/WavFile.h"
#include "engine/core/Log.h"

namespace Velqua {
namespace {

using Engine::Backend::SdlAudioDevice;

// The name includes its extension. The clips come from the build tree, so tests using them need
// the packaged content to have been built.
std::string Packaged(const std::string& name) {
    return std::string(VELQUA_BINARY_DIR) + "/packaged/Sound/" + name;
}

TEST(SdlAudioDeviceTest, WithoutASoundOutputNothingIsOpenedAndTheLogSaysSo) {
    // No sound card and no sound server: SDL's dummy driver would be the only output, and the
    // device must not mix for it.
    namespace fs = std::filesystem;
    // Passing an error code makes fs::exists return false instead of throwing when a path cannot
    // be examined.
    std::error_code ec;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const bool server =
        std::getenv("PULSE_SERVER") || (runtime && (fs::exists(fs::path(runtime) / "pulse" / "native", ec) ||
                                                    fs::exists(fs::path(runtime) / "pipewire-0", ec)));
    // This errs towards skipping: a sound device directory or the socket of a sound server is
    // enough, even if nothing could actually be played through it.
    if (fs::exists("/dev/snd", ec) || server) GTEST_SKIP() << "this machine may have a sound output";
    // The capture has to exist before the device, because the message is logged while the device
    // is being constructed.
    Engine::LogCapture log(Engine::LogLevel::Info);
    SdlAudioDevice device;
    EXPECT_FALSE(device.ok()) << "opened " << device.driver() << " with no sound output";
    EXPECT_TRUE(device.noOutput());
    // SDL returns the mask of the requested subsystems that are running, so 0 means audio was
    // never started or has been shut down again.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "an audio thread is running for no output";
    bool said = false;
    for (const std::string& line : log.Texts(Engine::LogLevel::Info))
        said = said || line == "Audio: no sound output, playing silently";
    EXPECT_TRUE(said);
}

TEST(SdlAudioDeviceTest, PlaysAndStopsOnTheDummyDriver) {
    // Naming the driver opens it even on a machine without sound, where a device constructed
    // without a name declines to open.
    SdlAudioDevice device("dummy");
    ASSERT_TRUE(device.ok());
    EXPECT_EQ(device.driver(), "dummy");
    auto music = device.LoadClip(Packaged("bgm_game.wav"));
    ASSERT_TRUE(music);
    EXPECT_EQ(music->name(), "bgm_game");
    // The length is checked against a separate WAV reader, to within a millisecond.
    EXPECT_NEAR(music->length(), Engine::Synth::WavFile::Read(Packaged("bgm_game.wav")).Seconds(), 1e-3);

    // One clip can sound several times at once: each start gets its own voice id, and 0 is kept
    // for a start that was refused. The music lasts far longer than this test, so the one-shot
    // cannot run out before it is checked.
    auto loop = device.Start(music, true, 0.5f);
    auto once = device.Start(music, false, 1.0f);
    ASSERT_NE(loop, 0u);
    ASSERT_NE(once, loop);
    EXPECT_TRUE(device.IsPlaying(loop));
    EXPECT_TRUE(device.IsPlaying(once));
    device.Stop(once);
    EXPECT_FALSE(device.IsPlaying(once));
    EXPECT_TRUE(device.IsPlaying(loop));
    device.Stop(once);  // twice is harmless
    device.Stop(loop);
    EXPECT_FALSE(device.IsPlaying(loop));
}

TEST(SdlAudioDeviceTest, MoreVoicesThanChannelsAllPlay) {
    SdlAudioDevice device("dummy");
    ASSERT_TRUE(device.ok());
    auto clip = device.LoadClip(Packaged("bgm_cointree.wav"));
    ASSERT_TRUE(clip);
    std::vector<Engine::AudioDevice::VoiceId> voices;
    // The voices loop so that none can finish by itself; one that is no longer playing in the next
    // loop must have been cut off to make room for another.
    for (int i = 0; i < 40; ++i) voices.push_back(device.Start(clip, true, 1));
    for (auto v : voices) EXPECT_TRUE(device.IsPlaying(v));
}

TEST(SdlAudioDeviceTest, RefusesMissingFilesAndForeignClips) {
    SdlAudioDevice device("dummy");
    ASSERT_TRUE(device.ok());
    Engine::LogCapture log(Engine::LogLevel::Warning);
    EXPECT_FALSE(device.LoadClip(Packaged("no_such_clip.wav")));
    EXPECT_TRUE(log.Contains("no_such_clip.wav", Engine::LogLevel::Warning));
    // A plain AudioClip was not loaded by this device, so there are no samples here for it to mix,
    // whatever length it claims.
    auto foreign = std::make_shared<Engine::AudioClip>("made elsewhere", 1.0);
    EXPECT_EQ(device.Start(foreign, false, 1), 0u);
}

// A WAV file's bytes: a RIFF header, then the chunks given (id, body).
std::vector<uint8_t> Wav(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks) {
    // The four zeros are the RIFF size field, left unfilled. Files built here must still be
    // accepted, so the search has to rely on the byte count it is given, not on this field.
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    // WAV numbers are stored low byte first: 44100, which is 0xAC44, becomes 44 AC 00 00 in four
    // bytes.
    auto le = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    for (const auto& [id, body] : chunks) {
        out.insert(out.end(), id.begin(), id.end());
        le(static_cast<uint32_t>(body.size()), 4);
        out.insert(out.end(), body.begin(), body.end());
        // RIFF chunks start on even offsets, so an odd body is followed by a padding byte that its
        // size field does not count.
        if (body.size() % 2) out.push_back(0);
    }
    return out;
}

// The 16-byte body of a "fmt " chunk. Format 1 is integer PCM and 3 is floating point.
std::vector<uint8_t> Fmt(int format, int channels, uint32_t rate, int bits) {
    std::vector<uint8_t> f;
    auto le = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) f.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // Bytes in one frame across all channels: 2 channels of 16 bits give 4, and at 44100 Hz that
    // makes 176400 bytes a second.
    const int block = channels * bits / 8;
    le(format, 2), le(channels, 2), le(rate, 4), le(rate * block, 4), le(block, 2), le(bits, 2);
    return f;
}

// Clips already in the mixer's format play from the file itself: the samples found must be
// exactly the data chunk's whole frames, and anything else must be left to the decoder.
TEST(SdlAudioDeviceTest, TheSamplesOfAFileInTheMixersFormatAreFoundAndNothingElse) {
    // A stereo 16-bit frame takes 4 bytes, so 40 bytes are ten whole frames and 41 leave one byte
    // over. The 5-byte list is odd on purpose, to bring in a padding byte.
    const std::vector<uint8_t> samples(40, 7), odd(41, 7), list(5, 1);
    using Chunks = std::vector<std::pair<std::string, std::vector<uint8_t>>>;
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        bool found;
        // Offsets count from the start of the file: 12 bytes of RIFF header, 8 + 16 for the format
        // and 8 for the data header make 44. The LIST chunk adds 8 + 5 + 1 of padding, giving 58.
        // Cases that find nothing leave both at 0, and neither is compared.
        size_t offset, length;
    };
    const std::vector<uint8_t> cd = Fmt(1, 2, 44100, 16);
    std::vector<uint8_t> pastEnd = Wav(Chunks{{"fmt ", cd}, {"data", samples}});
    // The data chunk still claims 40 bytes but only 36 remain.
    pastEnd.resize(pastEnd.size() - 4);
    const Case cases[] = {
        {"16-bit stereo at 44100", Wav(Chunks{{"fmt ", cd}, {"data", samples}}), true, 44, 40},
        {"after an odd-sized chunk", Wav(Chunks{{"fmt ", cd}, {"LIST", list}, {"data", samples}}), true, 58,
         40},
        {"a part frame at the end is left out", Wav(Chunks{{"fmt ", cd}, {"data", odd}}), true, 44, 40},
        {"another rate", Wav(Chunks{{"fmt ", Fmt(1, 2, 22050, 16)}, {"data", samples}}), false, 0, 0},
        {"mono", Wav(Chunks{{"fmt ", Fmt(1, 1, 44100, 16)}, {"data", samples}}), false, 0, 0},
        {"8-bit", Wav(Chunks{{"fmt ", Fmt(1, 2, 44100, 8)}, {"data", samples}}), false, 0, 0},
        {"float samples", Wav(Chunks{{"fmt ", Fmt(3, 2, 44100, 32)}, {"data", samples}}), false, 0, 0},
        {"samples before the format", Wav(Chunks{{"data", samples}, {"fmt ", cd}}), false, 0, 0},
        {"no samples", Wav(Chunks{{"fmt ", cd}}), false, 0, 0},
        {"a chunk past the end of the file", pastEnd, false, 0, 0},
        {"not a WAV file", std::vector<uint8_t>(64, 'x'), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto pcm = SdlAudioDevice::FindPcm(c.file.data(), c.file.size(), 44100, 2);
        // A mismatch ends the whole test, not just this case, so the comparisons below run only
        // when the outcome was the expected one.
        ASSERT_EQ(pcm.has_value(), c.found);
        if (!pcm) continue;
        EXPECT_EQ(pcm->offset, c.offset);
        EXPECT_EQ(pcm->length, c.length);
        EXPECT_LE(pcm->offset + pcm->length, c.file.size());
    }
}

}  // namespace
}  // namespace Velqua
