/*
 * Writes small buffers with WavFile::Write and reads them back, checking the size on disk, the
 * format and the samples. The second test takes the bytes of a valid file, alters or cuts them in
 * one place per case, and expects Read to throw a WavError that names both the file and the
 * reason. Its edits rely on the plain 44-byte header that the first test confirms by size.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/synth/WavFile.h"
#include "tests/support/TempDir.h"

using namespace Velqua::Engine::Synth;

TEST(WavFile, RoundTripsSixteenBitStereoAndClampsOverloads) {
    Velqua::Test::TempDir dir;
    AudioBuffer b(2, 44100, 4);
    // Four frames of two channels make eight samples. The last two lie outside the range from -1
    // to 1 and must be clamped.
    const float values[] = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f, 1.7f, -3.0f};
    std::copy(std::begin(values), std::end(values), b.Samples().begin());
    WavFile::Write(b, dir.path() / "x.wav");
    // No partly written file under the .part name may remain once Write has returned.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.wav.part"));
    // A 44-byte header is followed by 4 frames of 2 channels at 2 bytes each.
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "x.wav"), 44u + 16u);

    AudioBuffer r = WavFile::Read(dir.path() / "x.wav");
    EXPECT_EQ(r.Channels(), 2);
    EXPECT_EQ(r.SampleRate(), 44100);
    ASSERT_EQ(r.Frames(), 4u);
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(r.Samples()[i], values[i], 1.0 / 32767) << i;
    EXPECT_FLOAT_EQ(r.Samples()[6], 1.0f);
    // Sixteen bits hold one more step below zero than above, so the clamped low end may read back
    // slightly beyond -1.
    EXPECT_LE(r.Samples()[7], -1.0f);
}

TEST(WavFile, RejectsFilesThatAreNotSixteenBitPcm) {
    Velqua::Test::TempDir dir;
    AudioBuffer b(1, 44100, 10);
    WavFile::Write(b, dir.path() / "good.wav");
    std::ifstream in(dir.path() / "good.wav", std::ios::binary);
    std::string good((std::istreambuf_iterator<char>(in)), {});

    struct Case {
        const char* name;
        std::string bytes;
        const char* fragment;
    };
    std::string eightBit = good;
    // In this header, byte 34 starts the bits per sample, byte 20 the format tag, where 3 means
    // floating point, and byte 40 the data size.
    eightBit[34] = 8;
    std::string floatFormat = good;
    floatFormat[20] = 3;
    std::string oddData = good;
    // Ten mono frames take 20 bytes. A size of 19 still fits in the file, so the partial frame is
    // the fault that gets reported.
    oddData[40] = 19;  // data size no longer a whole number of frames
    // The first 36 bytes are the RIFF header and the format chunk, so the cut falls just before
    // the data chunk.
    std::string noData = good.substr(0, 36);
    const Case cases[] = {
        {"empty.wav", "", "not a RIFF/WAVE"},
        {"text.wav", "hello, this is not a sound file at all", "not a RIFF/WAVE"},
        {"short.wav", good.substr(0, 50), "runs past the end"},
        {"eight.wav", eightBit, "not 16-bit"},
        {"float.wav", floatFormat, "not PCM"},
        {"odd.wav", oddData, "partial frame"},
        {"nodata.wav", noData, "no data chunk"},
    };
    for (const Case& c : cases) {
        auto path = dir.path() / c.name;
        std::ofstream(path, std::ios::binary) << c.bytes;
        try {
            WavFile::Read(path);
            ADD_FAILURE() << c.name << " accepted";
        } catch (const WavError& e) {
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}
