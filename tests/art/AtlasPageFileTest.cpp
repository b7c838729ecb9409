// Atlas page files: what is written reads back byte for byte (whole, in part, into longer
// rows, in the other byte order), and a file that is damaged anywhere, cut short, longer
// than its pixels or of another size is refused with a reason, also when only a part of it
// above the damage is wanted.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/render/AtlasPageFile.h"
#include "tests/support/TempDir.h"

namespace Velqua::Test {
namespace {

using Engine::AtlasPageFile;
using Order = AtlasPageFile::Order;

// Writes one small page of noise in SetUp, then either decodes it and compares pixels or damages
// its bytes and expects a refusal. The fixture holds the source pixels, the path of the page and
// the last reason. Expected works out from those pixels what Decode should give, while Bytes and
// Rewrite let a test alter the file directly. Width and height differ, so mixing up the two would
// show. Each test gets a fixture of its own and with it a newly written page.
constexpr int kW = 37, kH = 23;

class AtlasPageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Rows longer than the pixels, as a surface's may be; noise so every byte counts.
        pitch = kW * 4 + 12;
        // 37 * 4 = 148 bytes of pixels plus 12 spare make a pitch of 160. The seed below is fixed,
        // so the noise is the same on every run.
        pixels.resize(static_cast<size_t>(pitch) * kH);
        std::mt19937 rng(3);
        for (uint8_t& b : pixels) b = static_cast<uint8_t>(rng());
        path = (dir.path() / "p.page").string();
        ASSERT_TRUE(AtlasPageFile::Write(path, pixels.data(), pitch, kW, kH, Order::Bgra, &why)) << why;
    }
    // The pixel at x, y as written, in the order asked for.
    uint32_t Expected(int x, int y, Order order) const {
        const uint8_t* p = pixels.data() + static_cast<size_t>(pitch) * y + static_cast<size_t>(x) * 4;
        // Packs four bytes low byte first, as a little-endian machine reads them: bytes 10 20 30
        // 40 (hex) give 0x40302010 in Bgra and, with the first and third swapped, 0x40102030 in
        // Rgba. p[3] is widened first because shifting an int by 24 could reach the sign bit.
        return order == Order::Bgra ? uint32_t{p[0]} | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24
                                    : uint32_t{p[2]} | p[1] << 8 | p[0] << 16 | uint32_t{p[3]} << 24;
    }
    std::string Bytes() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void Rewrite(const std::string& bytes) const {
        // The stream is a temporary and closes at the end of this statement, so the bytes are in
        // the file before the next Decode; trunc drops the old tail when the new content is
        // shorter.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    TempDir dir;
    std::string path, why;
    int pitch = 0;
    std::vector<uint8_t> pixels;
};

TEST_F(AtlasPageFileTest, WhatIsWrittenReadsBackWholeInPartAndInEitherOrder) {
    int w = 0, h = 0;
    ASSERT_TRUE(AtlasPageFile::Size(path, &w, &h));
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    EXPECT_TRUE(AtlasPageFile::IsPageFile(path));
    EXPECT_FALSE(AtlasPageFile::IsPageFile(dir.path() / "p.png"));
    struct Case {
        const char* name;
        Order order;
        int outPitch;              // in pixels
        AtlasPageFile::Rect part;  // w 0: the whole page
    } cases[] = {
        {"whole, rows that follow each other", Order::Bgra, kW, {}},
        {"whole, in the other order", Order::Rgba, kW, {}},
        {"whole, into longer rows", Order::Bgra, kW + 5, {}},
        {"a part inside", Order::Bgra, 9, {3, 4, 9, 11}},
        {"a part at the bottom right, other order", Order::Rgba, 10, {kW - 10, kH - 6, 10, 6}},
        {"one pixel", Order::Bgra, 1, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool whole = c.part.w == 0;
        const AtlasPageFile::Rect r = whole ? AtlasPageFile::Rect{0, 0, kW, kH} : c.part;
        // The fill value makes a pixel that Decode leaves out stand out. The buffer has room for
        // just the wanted rows, yet kW and kH below stay the size of the whole page even for a
        // part.
        std::vector<uint32_t> out(static_cast<size_t>(c.outPitch) * r.h, 0xdeadbeef);
        ASSERT_TRUE(AtlasPageFile::Decode(path, c.order, reinterpret_cast<uint8_t*>(out.data()),
                                          c.outPitch * 4, kW, kH, &why, whole ? nullptr : &c.part))
            << why;
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x)
                ASSERT_EQ(out[static_cast<size_t>(y) * c.outPitch + x], Expected(r.x + x, r.y + y, c.order))
                    << x << "," << y;
    }
}

TEST_F(AtlasPageFileTest, ADamagedFileIsRefusedWithAReason) {
    const std::string good = Bytes();
    const size_t frame = 24;
    struct Case {
        const char* name;
        std::function<std::string(std::string)> damage;
        int w = kW, h = kH;
    } cases[] = {
        {"a byte of the pixels changed near the end",
         [](std::string b) {
             // XOR with a non-zero value is sure to change the byte, whatever it held.
             b[b.size() - 6] ^= 0x21;
             return b;
         }},
        {"a byte of the pixels changed in the middle",
         [&](std::string b) {
             b[frame + (b.size() - frame) / 2] ^= 0x04;
             return b;
         }},
        {"cut short", [](std::string b) { return b.substr(0, b.size() - 9); }},
        {"only its header", [&](std::string b) { return b.substr(0, frame); }},
        {"more than its pixels", [](std::string b) { return b + "tail"; }},
        {"not a page file",
         [](std::string b) {
             b[0] = 'X';
             return b;
         }},
        {"a width of nought",
         [](std::string b) {
             b[8] = b[9] = b[10] = b[11] = 0;
             return b;
         }},
        {"a width past the limit",
         [](std::string b) {
             // With the low byte first, this turns the width 37 into 0x7f000025.
             b[11] = 0x7f;
             return b;
         }},
        {"an unknown layout",
         [](std::string b) {
             b[16] = 7;
             return b;
         }},
        {"another size than the index says", [](std::string b) { return b; }, kW, kH + 1},
        {"empty", [](std::string) { return std::string(); }},
    };
    // One row more than the page has, because one case asks for kH + 1 rows and the buffer must
    // hold them should Decode write before it refuses.
    std::vector<uint8_t> out(static_cast<size_t>(kW) * (kH + 1) * 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rewrite(c.damage(good));
        // Cleared before the call, or the reason from an earlier refusal would satisfy the check
        // below.
        why.clear();
        EXPECT_FALSE(AtlasPageFile::Decode(path, Order::Bgra, out.data(), kW * 4, c.w, c.h, &why));
        EXPECT_FALSE(why.empty());
        // Only the top rows wanted: the damage below them is found all the same.
        const AtlasPageFile::Rect top{0, 0, kW, 2};
        why.clear();
        EXPECT_FALSE(AtlasPageFile::Decode(path, Order::Bgra, out.data(), kW * 4, c.w, c.h, &why, &top));
        EXPECT_FALSE(why.empty());
    }
    // The last case left the file empty. With the good bytes back, the next refusal has to come
    // from the rectangle, which reaches x = 38 on a page 37 wide.
    Rewrite(good);
    const AtlasPageFile::Rect outside{kW - 3, 0, 4, 1};
    EXPECT_FALSE(AtlasPageFile::Decode(path, Order::Bgra, out.data(), kW * 4, kW, kH, &why, &outside));
    EXPECT_TRUE(AtlasPageFile::Decode(path, Order::Bgra, out.data(), kW * 4, kW, kH, &why))
        << "the good file";
    EXPECT_FALSE(AtlasPageFile::Write(path, pixels.data(), pitch, 0, kH, Order::Bgra, &why));
    // A pitch of 74 bytes is half of the 148 that a row of 37 pixels needs.
    EXPECT_FALSE(AtlasPageFile::Write(path, pixels.data(), kW * 2, kW, kH, Order::Bgra, &why))
        << "rows too short";
}

}  // namespace
}  // namespace Velqua::Test
