// Atlas pages decoded straight into textures: the pixels arrive unchanged in either byte
// order, a part of a page is that part and nothing beside it, and files the fast way does
// not take (other PNG kinds, damaged or foreign files, a part outside the picture) give no
// texture and a reason instead of wrong pixels.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/common/PngTexture.h"
#include "tests/support/TempDir.h"

namespace {

using Velqua::Engine::Backend::LoadRgbaPngTexture;
using Velqua::Engine::Backend::PngSize;

// The renderer draws in software into an ordinary surface, so a test can read what was drawn
// straight from target's memory.
class PngTexture : public ::testing::Test {
protected:
    // Width and height differ, so swapping them shows up, and both fit inside the 32 by 32 target
    // that PixelsOf reads back from.
    static constexpr int kW = 12, kH = 9;
    void SetUp() override {
        target = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr);
    }
    // The renderer goes first because it draws into target and must not outlive it.
    void TearDown() override {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    // Every pixel different, alpha included: (x, y) is ARGB (200 - 3x - y, 10x + y, 20y, 7x + 5y).
    static Uint32 Expected(int x, int y) {
        // The mask keeps a value from spilling into the next channel. Within 12 by 9 nothing
        // wraps: the last pixel (11, 8) gives alpha 159, red 118, green 160, blue 117, which is
        // 0x9f76a075.
        auto c = [](int v) { return static_cast<Uint32>(v & 0xff); };
        return c(200 - 3 * x - y) << 24 | c(10 * x + y) << 16 | c(20 * y) << 8 | c(7 * x + 5 * y);
    }
    std::string WriteRgba() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        // The pitch counts bytes while the pointer steps over 4-byte pixels, hence the division by
        // 4.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = Expected(x, y);
        std::string file = (dir.path() / "rgba.png").string();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(IMG_SavePNG(s, file.c_str()), 0);
        SDL_FreeSurface(s);
        return file;
    }
    // The texture's pixels, copied unblended into the target.
    std::vector<Uint32> PixelsOf(SDL_Texture* t, int w, int h) {
        // Expected gives alphas from 159 to 200, so blending would mix in what the target already
        // holds and the colours would no longer match.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_Rect dst{0, 0, w, h};
        // Callers pass the texture's own size, so nothing is scaled.
        SDL_RenderCopy(renderer, t, nullptr, &dst);
        std::vector<Uint32> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.push_back(static_cast<Uint32*>(target->pixels)[y * target->pitch / 4 + x]);
        return out;
    }

    Velqua::Test::TempDir dir;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(PngTexture, TheWholePictureOrAPartArrivesUnchangedInEitherByteOrder) {
    const std::string file = WriteRgba();
    int w = 0, h = 0;
    ASSERT_TRUE(PngSize(file, &w, &h));
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    struct Case {
        const char* what;
        bool frameFormat;
        SDL_Rect part;  // w 0: the whole picture
    };
    // The far corner part ends exactly on the picture's edges (7 + 5 = 12, 5 + 4 = 9), and the
    // single pixel is the last one, so a bounds check that is off by one would refuse them.
    const Case cases[] = {
        {"whole, the file's byte order", false, {}}, {"whole, the frame's byte order", true, {}},
        {"a part inside", false, {3, 2, 5, 4}},      {"a part at the far corner", true, {7, 5, 5, 4}},
        {"one pixel", false, {11, 8, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        const bool whole = c.part.w == 0;
        SDL_Texture* t = LoadRgbaPngTexture(renderer, file, c.frameFormat, &why, whole ? nullptr : &c.part);
        ASSERT_NE(t, nullptr) << why;
        Uint32 format = 0;
        int tw = 0, th = 0;
        SDL_QueryTexture(t, &format, nullptr, &tw, &th);
        EXPECT_EQ(format, c.frameFormat ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_ABGR8888);
        const SDL_Rect area = whole ? SDL_Rect{0, 0, kW, kH} : c.part;
        // Fatal, since the loops below index the pixels by this size.
        ASSERT_EQ(tw, area.w);
        ASSERT_EQ(th, area.h);
        std::vector<Uint32> got = PixelsOf(t, tw, th);
        // Both texture formats are compared as ARGB, because the target converts them. Pixel (0,
        // 0) of the part at (3, 2) must equal Expected(3, 2).
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
                ASSERT_EQ(got[static_cast<size_t>(y * tw + x)], Expected(area.x + x, area.y + y))
                    << "at " << x << "," << y;
        SDL_DestroyTexture(t);
    }
}

TEST_F(PngTexture, WhatItDoesNotTakeGivesNoTextureAndAReason) {
    const std::string good = WriteRgba();
    std::ifstream in(good, std::ios::binary);
    // The extra parentheses stop this from being parsed as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto write = [&](const std::string& name, const std::string& content) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(dir.path() / name, std::ios::binary) << content;
        return (dir.path() / name).string();
    };
    // A palette picture, as SDL_image writes an 8-bit surface.
    SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 8, SDL_PIXELFORMAT_INDEX8);
    const std::string palette = (dir.path() / "palette.png").string();
    ASSERT_EQ(IMG_SavePNG(indexed, palette.c_str()), 0);
    SDL_FreeSurface(indexed);
    std::string flipped = bytes;
    // XOR with a nonzero value always changes the byte, while the file's length and its beginning
    // stay intact, unlike the case that is cut short.
    flipped[bytes.size() / 2] = static_cast<char>(flipped[bytes.size() / 2] ^ 0x5a);
    struct Case {
        const char* what;
        std::string file;
        SDL_Rect part;
    };
    // The right edge case reaches column 13 of 12. The empty part has a height but no width.
    const Case cases[] = {
        {"no such file", (dir.path() / "none.png").string(), {}},
        {"not a PNG file", write("text.png", "<svg width=\"4\" height=\"4\"/>"), {}},
        {"cut short", write("short.png", bytes.substr(0, bytes.size() / 2)), {}},
        {"damaged pixel data", write("flipped.png", flipped), {}},
        {"a palette picture", palette, {}},
        {"a part beyond the right edge", good, {8, 0, 5, 2}},
        {"a part above the top", good, {0, -1, 2, 2}},
        {"an empty part", good, {1, 1, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        // An all-zero part means the whole picture and is passed as null. The test ignores y, so a
        // part that is nonzero only in y would also count as whole.
        SDL_Texture* t = LoadRgbaPngTexture(renderer, c.file, false, &why,
                                            c.part.w || c.part.h || c.part.x ? &c.part : nullptr);
        // Not fatal, so an unexpected texture is still destroyed below and the remaining cases
        // run.
        EXPECT_EQ(t, nullptr);
        EXPECT_FALSE(why.empty());
        if (t) SDL_DestroyTexture(t);
    }
    // Reading the size alone must refuse such files too; text.png exists because the case table
    // above wrote it.
    int w = 0, h = 0;
    EXPECT_FALSE(PngSize((dir.path() / "text.png").string(), &w, &h));
    EXPECT_FALSE(PngSize((dir.path() / "none.png").string(), &w, &h));
}

}  // namespace
