// Kept scaled copies stand in for SDL's own stretch of a picture: every drawing through them
// must leave the same pixels as SDL_RenderCopy on the software renderer, wherever the
// picture lands (between the output's edges, past them, under a clip rectangle), whatever
// its colour and alpha, on the outputs the game draws to.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "backends/common/SdlRendererScaledCopies.h"
#include "tests/support/SoftwareOutput.h"

namespace {

using Velqua::Engine::Backend::ScaledCopies;

constexpr int kOutW = 96, kOutH = 80;

// Pixels with every kind of alpha: clear, solid and between.
std::vector<uint32_t> Noise(int w, int h, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (auto& p : px) {
        uint32_t v = rng();
        uint32_t a = (v >> 24) % 4 == 0 ? 0 : (v >> 24) % 4 == 1 ? 255 : (v >> 24);
        p = (a << 24) | (v & 0xffffff);
    }
    return px;
}

// One output: a surface with its software renderer.
struct Output : Velqua::Test::SoftwareOutput {
    explicit Output(Uint32 format) : SoftwareOutput(kOutW, kOutH, format) {}
    void Reset(const std::vector<uint32_t>& background) {
        SDL_RenderFlush(renderer);
        SDL_Surface* bg = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(background.data()), kOutW,
                                                             kOutH, 32, kOutW * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_SetSurfaceBlendMode(bg, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(bg, nullptr, surface, nullptr);
        SDL_FreeSurface(bg);
    }
    // A picture of the pixels, its texture in the given format (decoded pictures come as
    // ABGR8888, rendered text as ARGB8888).
    SDL_Texture* Picture(const std::vector<uint32_t>& px, int w, int h,
                         Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(px.data()), w, h, 32, w * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, format, 0);
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, converted);
        SDL_FreeSurface(converted);
        SDL_FreeSurface(s);
        Uint32 made = 0;
        SDL_QueryTexture(t, &made, nullptr, nullptr, nullptr);
        EXPECT_EQ(made, format) << SDL_GetPixelFormatName(made);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    }
    // What the output shows: the unused byte of a format without alpha is left out.
    std::vector<uint32_t> Pixels() {
        SDL_RenderFlush(renderer);
        const SDL_PixelFormat* f = surface->format;
        const uint32_t shown = f->Rmask | f->Gmask | f->Bmask | f->Amask;
        std::vector<uint32_t> out;
        for (int y = 0; y < kOutH; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                                static_cast<size_t>(y) * surface->pitch);
            for (int x = 0; x < kOutW; ++x) out.push_back(row[x] & shown);
        }
        return out;
    }
};

void DrawDirect(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect& src, const SDL_Rect& dst,
                const SDL_Rect& clip, SDL_Color mod) {
    SDL_RenderSetClipRect(r, &clip);
    SDL_SetTextureColorMod(t, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(t, mod.a);
    SDL_RenderCopy(r, t, &src, &dst);
}

// Draws through the copies as the renderer does: SDL draws what they leave, an opaque
// picture in white copied rather than blended.
bool DrawKept(ScaledCopies& copies, SDL_Renderer* r, SDL_Texture* t, const SDL_Rect& src, const SDL_Rect& dst,
              const SDL_Rect& clip, SDL_Color mod, bool opaque = false) {
    SDL_RenderSetClipRect(r, &clip);
    if (copies.Draw(r, t, src, dst, clip, mod, opaque)) return true;
    if (opaque) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    DrawDirect(r, t, src, dst, clip, mod);
    if (opaque) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return false;
}

struct Case {
    const char* what;
    SDL_Rect src, dst, clip;
    SDL_Color mod;
    bool kept;            // the copies draw it from the third drawing on
    bool opaque = false;  // src lies in the opaque part of the picture (kOpaquePart)
};

// The part of the test picture whose pixels are all opaque; around it they are clear, so
// a stretch that reached past the part would show.
constexpr SDL_Rect kOpaquePart{4, 3, 30, 20};

constexpr SDL_Rect kAll{0, 0, kOutW, kOutH};
constexpr SDL_Color kPlain{255, 255, 255, 255};

const Case kCases[] = {
    {"smaller, inside", {0, 0, 40, 30}, {5, 7, 29, 21}, kAll, kPlain, true},
    {"larger, a part of the texture", {3, 4, 17, 11}, {10, 12, 50, 33}, kAll, kPlain, true},
    {"one pixel wide", {0, 0, 40, 30}, {20, 3, 1, 40}, kAll, kPlain, true},
    {"tinted and faded", {0, 0, 40, 30}, {9, 2, 61, 45}, kAll, {200, 120, 40, 150}, true},
    {"fully faded", {2, 2, 30, 20}, {9, 2, 25, 17}, kAll, {255, 255, 255, 0}, true},
    {"past the top-left corner", {0, 0, 40, 30}, {-7, -5, 31, 23}, kAll, {90, 255, 255, 200}, true},
    {"past the bottom-right corner", {5, 0, 35, 30}, {80, 60, 33, 27}, kAll, kPlain, true},
    {"past the edge and clipped", {0, 0, 40, 30}, {-9, 20, 45, 35}, {4, 25, 30, 30}, kPlain, true},
    {"inside a clip rectangle", {0, 0, 40, 30}, {20, 20, 33, 25}, {10, 10, 60, 60}, kPlain, true},
    {"cut by a clip rectangle inside the output",
     {0, 0, 40, 30},
     {20, 20, 33, 25},
     {30, 10, 60, 60},
     kPlain,
     false},
    {"the picture's own size", {0, 0, 40, 30}, {11, 13, 40, 30}, kAll, kPlain, false},
    {"opaque, larger", kOpaquePart, {3, 5, 71, 47}, kAll, kPlain, true, true},
    {"opaque, smaller", kOpaquePart, {30, 40, 17, 13}, kAll, kPlain, true, true},
    {"opaque, past the edge", kOpaquePart, {70, -6, 40, 31}, kAll, kPlain, true, true},
    {"opaque, cut by a clip rectangle", kOpaquePart, {10, 10, 50, 40}, {20, 0, 96, 80}, kPlain, false, true},
    {"opaque, its own size", kOpaquePart, {13, 17, 30, 20}, kAll, kPlain, false, true},
};

// The output's format (the headless surface has alpha, a window's has none) and the
// picture's.
class ScaledCopiesOn : public ::testing::TestWithParam<std::pair<Uint32, Uint32>> {};

TEST_P(ScaledCopiesOn, LeaveTheSamePixelsAsSdlsStretch) {
    const auto background = Noise(kOutW, kOutH, 7);
    auto picture = Noise(40, 30, 11);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool in = x >= kOpaquePart.x && x < kOpaquePart.x + kOpaquePart.w && y >= kOpaquePart.y &&
                            y < kOpaquePart.y + kOpaquePart.h;
            uint32_t& p = picture[static_cast<size_t>(y) * 40 + x];
            const bool ring = x >= kOpaquePart.x - 1 && x <= kOpaquePart.x + kOpaquePart.w &&
                              y >= kOpaquePart.y - 1 && y <= kOpaquePart.y + kOpaquePart.h;
            if (in)
                p |= 0xff000000u;
            else if (ring)
                p &= 0x00ffffffu;
        }
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Output direct(GetParam().first), kept(GetParam().first);
        ASSERT_NE(direct.renderer, nullptr);
        ASSERT_NE(kept.renderer, nullptr);
        ASSERT_TRUE(ScaledCopies::Supports(kept.renderer));
        SDL_Texture* a = direct.Picture(picture, 40, 30, GetParam().second);
        SDL_Texture* b = kept.Picture(picture, 40, 30, GetParam().second);
        ScaledCopies copies(1 << 20);
        bool drewKept = false;
        for (int frame = 0; frame < 3; ++frame) {
            direct.Reset(background);
            kept.Reset(background);
            DrawDirect(direct.renderer, a, c.src, c.dst, c.clip, c.mod);
            drewKept = DrawKept(copies, kept.renderer, b, c.src, c.dst, c.clip, c.mod, c.opaque);
            copies.EndFrame();
            ASSERT_EQ(direct.Pixels(), kept.Pixels()) << "frame " << frame;
        }
        EXPECT_EQ(drewKept, c.kept);
        // The picture itself is left as it was for the drawings SDL makes.
        SDL_BlendMode blend{};
        Uint8 alpha = 0;
        SDL_GetTextureBlendMode(b, &blend);
        SDL_GetTextureAlphaMod(b, &alpha);
        EXPECT_EQ(blend, SDL_BLENDMODE_BLEND);
        EXPECT_EQ(alpha, c.mod.a);
        copies.Clear();
        SDL_DestroyTexture(a);
        SDL_DestroyTexture(b);
    }
}

std::string FormatsName(const ::testing::TestParamInfo<std::pair<Uint32, Uint32>>& p) {
    auto name = [](Uint32 f) {
        return f == SDL_PIXELFORMAT_ARGB8888 ? "Argb" : f == SDL_PIXELFORMAT_ABGR8888 ? "Abgr" : "Rgb";
    };
    return std::string(name(p.param.first)) + "OutputOf" + name(p.param.second);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ScaledCopiesOn,
    ::testing::Values(std::pair<Uint32, Uint32>{SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB8888},
                      std::pair<Uint32, Uint32>{SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888},
                      std::pair<Uint32, Uint32>{SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888},
                      std::pair<Uint32, Uint32>{SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ABGR8888}),
    FormatsName);

TEST(ScaledCopies, APictureMadeWhereAnotherWasDestroyedGetsItsOwnCopy) {
    Output direct(SDL_PIXELFORMAT_ARGB8888), kept(SDL_PIXELFORMAT_ARGB8888);
    const auto background = Noise(kOutW, kOutH, 3);
    const SDL_Rect src{0, 0, 40, 30}, dst{4, 4, 70, 50};
    ScaledCopies copies(1 << 20);
    for (uint32_t seed : {21u, 22u, 23u}) {
        SCOPED_TRACE(seed);
        const auto picture = Noise(40, 30, seed);
        SDL_Texture* a = direct.Picture(picture, 40, 30);
        // Made right after the last one went, it often lands at its address.
        SDL_Texture* b = kept.Picture(picture, 40, 30);
        for (int frame = 0; frame < 3; ++frame) {
            direct.Reset(background);
            kept.Reset(background);
            DrawDirect(direct.renderer, a, src, dst, kAll, kPlain);
            DrawKept(copies, kept.renderer, b, src, dst, kAll, kPlain);
            copies.EndFrame();
            ASSERT_EQ(direct.Pixels(), kept.Pixels()) << "frame " << frame;
        }
        SDL_DestroyTexture(a);
        SDL_DestroyTexture(b);
    }
}

TEST(ScaledCopies, StayWithinTheirBudgetAndKeepDrawingRight) {
    Output direct(SDL_PIXELFORMAT_ARGB8888), kept(SDL_PIXELFORMAT_ARGB8888);
    const auto background = Noise(kOutW, kOutH, 5);
    const auto picture = Noise(40, 30, 9);
    SDL_Texture* a = direct.Picture(picture, 40, 30);
    SDL_Texture* b = kept.Picture(picture, 40, 30);
    // Room for about two of the sizes below.
    const size_t budget = 2 * 50 * 40 * 4;
    ScaledCopies copies(budget);
    for (int frame = 0; frame < 8; ++frame) {
        direct.Reset(background);
        kept.Reset(background);
        for (int size : {30, 36, 42, 48}) {
            const SDL_Rect src{0, 0, 40, 30}, dst{size / 3, size / 4, size, size * 3 / 4};
            DrawDirect(direct.renderer, a, src, dst, kAll, kPlain);
            DrawKept(copies, kept.renderer, b, src, dst, kAll, kPlain);
        }
        copies.EndFrame();
        EXPECT_LE(copies.bytes(), budget);
        ASSERT_EQ(direct.Pixels(), kept.Pixels()) << "frame " << frame;
    }
    EXPECT_GT(copies.reused(), 0u);
    // A size drawn once is never made.
    ScaledCopies once(budget);
    for (int size = 20; size < 40; ++size) {
        const SDL_Rect src{0, 0, 40, 30}, dst{0, 0, size, size};
        DrawKept(once, kept.renderer, b, src, dst, kAll, kPlain);
        once.EndFrame();
    }
    EXPECT_EQ(once.made(), 0u);
    EXPECT_LE(once.kept(), 1u);  // the last size, until a frame goes by without it
    copies.Clear();
    once.Clear();
    SDL_DestroyTexture(a);
    SDL_DestroyTexture(b);
}

// Only part of a drawing is drawn again when a copy of it can be kept: copies not drawn
// lately (the garden's, under a popup's kept layer) make room for it, those on screen do not.
TEST(ScaledCopies, CopiesNotDrawnLatelyMakeRoomForPartsOfAnother) {
    Output direct(SDL_PIXELFORMAT_ARGB8888), kept(SDL_PIXELFORMAT_ARGB8888);
    const auto background = Noise(kOutW, kOutH, 6);
    const auto picture = Noise(40, 30, 10);
    SDL_Texture* a = direct.Picture(picture, 40, 30);
    SDL_Texture* b = kept.Picture(picture, 40, 30);
    const SDL_Rect src{0, 0, 40, 30}, panel{8, 6, 61, 51};
    const SDL_Rect garden[] = {{2, 2, 60, 50}, {3, 1, 59, 50}};
    // Room for two of the sizes.
    const size_t budget = 2 * 61 * 51 * 4 + 100;
    ScaledCopies copies(budget);
    for (int frame = 0; frame < 2; ++frame) {
        for (const SDL_Rect& g : garden) DrawKept(copies, kept.renderer, b, src, g, kAll, kPlain);
        copies.EndFrame();
    }
    ASSERT_EQ(copies.made(), 2u);
    EXPECT_FALSE(copies.DrawsAnyPart(kept.renderer, b, src, panel, kAll))
        << "the garden's copy was drawn in the last frame";
    copies.EndFrame();
    copies.EndFrame();
    ASSERT_EQ(copies.kept(), 2u);
    EXPECT_TRUE(copies.DrawsAnyPart(kept.renderer, b, src, panel, kAll));
    // The part drawn is what the whole drawing has there.
    direct.Reset(background);
    kept.Reset(background);
    DrawDirect(direct.renderer, a, src, panel, kAll, kPlain);
    const SDL_Rect within{30, 20, 12, 9};
    ASSERT_TRUE(copies.Draw(kept.renderer, b, src, panel, kAll, kPlain, false, &within));
    const auto whole = direct.Pixels(), part = kept.Pixels();
    long differ = 0;
    for (int y = within.y; y < within.y + within.h; ++y)
        for (int x = within.x; x < within.x + within.w; ++x)
            differ += whole[y * kOutW + x] != part[y * kOutW + x];
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(copies.made(), 3u) << "kept, so the next parts come from it";
    EXPECT_LE(copies.bytes(), budget) << "a garden's copy made room";
    copies.Clear();
    SDL_DestroyTexture(a);
    SDL_DestroyTexture(b);
}

}  // namespace
