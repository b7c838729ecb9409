// Our own blending loops stand in for SDL's blitter on the software renderer: they must leave
// the very bytes SDL leaves, for every source pixel, alpha and output pixel, in each format,
// mode and mod the game draws with, and a drawing through them must land where SDL_RenderCopy
// lands it (clipped, past the output's edges, stretched).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "backends/common/SoftwareBlit.h"
#include "tests/support/SoftwareOutput.h"

namespace {

using Velqua::Engine::Backend::SoftwareBlit;

// Anything that is not one of the first two formats is called RGB888, so a further format needs
// its own branch. The result also ends the parameterised test names below, where googletest takes
// only letters, digits and underscores.
const char* Name(Uint32 f) {
    return f == SDL_PIXELFORMAT_ABGR8888 ? "ABGR8888" : f == SDL_PIXELFORMAT_ARGB8888 ? "ARGB8888" : "RGB888";
}

struct Case {
    Uint32 src, dst;
    SDL_BlendMode mode;
    SDL_Color mod;
    int dStep;  // every dStep-th output value is tried (1: all of them)
};

std::string Describe(const Case& c) {
    return std::string(Name(c.src)) + " onto " + Name(c.dst) +
           (c.mode == SDL_BLENDMODE_BLEND ? " blended" : " replacing") + " mod " + std::to_string(c.mod.r) +
           "," + std::to_string(c.mod.g) + "," + std::to_string(c.mod.b) + "," + std::to_string(c.mod.a);
}

// Bytes by place in memory: B, G, R, then A or X for the output's order; R, G, B, A for ABGR8888.
void Put(Uint8* p, Uint32 format, int r, int g, int b, int a) {
    // SDL names a packed format from its highest bits down, so on a little-endian machine ABGR8888
    // has R first in memory and ARGB8888 has B first. Values must lie within 0 to 255, since the
    // casts drop higher bits.
    const bool rgba = format == SDL_PIXELFORMAT_ABGR8888;
    p[rgba ? 0 : 2] = static_cast<Uint8>(r);
    p[1] = static_cast<Uint8>(g);
    p[rgba ? 2 : 0] = static_cast<Uint8>(b);
    p[3] = static_cast<Uint8>(a);
}

// All 256 alphas down the rows, all 256 values of a channel across them (the other channels
// different functions of it, so a swapped channel shows), onto outputs of one value each with
// an alpha (or unused byte) that moves with it.
TEST(SoftwareBlitRows, LeaveTheBytesSdlsBlitterLeaves) {
    const SDL_Color white{255, 255, 255, 255};
    std::vector<Case> cases;
    for (Uint32 src : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888})
        for (Uint32 dst : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
            // Four format pairs with eight cases each make 32. Only the unmodified blend tries all
            // 256 output values; a step of 5 visits 0, 5, 10 up to 255, which is 52 of them.
            cases.push_back({src, dst, SDL_BLENDMODE_BLEND, white, 1});
            cases.push_back({src, dst, SDL_BLENDMODE_NONE, white, 5});
            for (SDL_Color mod :
                 {SDL_Color{255, 255, 255, 128}, SDL_Color{255, 255, 255, 1}, SDL_Color{255, 255, 255, 0},
                  SDL_Color{200, 100, 30, 255}, SDL_Color{12, 250, 77, 90}})
                cases.push_back({src, dst, SDL_BLENDMODE_BLEND, mod, 5});
            // Replacing still applies both mods in SDL, to the alpha it writes as well, so this is
            // not a plain copy.
            cases.push_back({src, dst, SDL_BLENDMODE_NONE, SDL_Color{40, 180, 255, 200}, 5});
        }
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c));
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, c.src);
        SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, c.dst);
        SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, c.dst);
        ASSERT_TRUE(src && theirs && ours);
        ASSERT_TRUE(SoftwareBlit::Handles(c.src, c.dst, c.mode));
        // SDL reads mode and mods from the source surface, while Rows takes them as arguments. The
        // mode must be set even for NONE, since SDL starts a surface that has alpha in BLEND.
        SDL_SetSurfaceBlendMode(src, c.mode);
        SDL_SetSurfaceColorMod(src, c.mod.r, c.mod.g, c.mod.b);
        SDL_SetSurfaceAlphaMod(src, c.mod.a);
        // The column is the channel value and the row the alpha: at column 16 a pixel has R 16, G
        // 239 and B 74. The mismatch report below depends on this when it prints x as the value
        // and y as the alpha.
        for (int a = 0; a < 256; ++a)
            for (int s = 0; s < 256; ++s)
                Put(static_cast<Uint8*>(src->pixels) + a * src->pitch + s * 4, c.src, s, 255 - s, s ^ 0x5a,
                    a);
        long wrong = 0;
        std::string first;
        // The last step is shortened so that 255 is tried whatever dStep is. With a step of 7, 252
        // would go on to 259 and becomes 255 instead; from 255 the sum stays 262 and ends the
        // loop.
        for (int d = 0; d<256; d = d + c.dStep> 255 && d != 255 ? 255 : d + c.dStep) {
            // Both outputs are filled afresh for each d, because the blit before changed them. For
            // d = 40 the pixel is R 40, G 24 (280 & 255), B 215 and last byte 27.
            for (SDL_Surface* out : {theirs, ours})
                for (int y = 0; y < 256; ++y)
                    for (int x = 0; x < 256; ++x)
                        Put(static_cast<Uint8*>(out->pixels) + y * out->pitch + x * 4, c.dst, d,
                            (d * 7) & 255, 255 - d, d ^ 0x33);
            SDL_BlitSurface(src, nullptr, theirs, nullptr);
            // Each row in two runs that end at another place: the four-pixel loop and the
            // pixels after it, from unaligned starts.
            for (int y = 0; y < 256; ++y) {
                // 37 leaves 4 when divided by 11, so the cut goes 0, 4, 8, 1, 5 and on through 0
                // to 10. Row 0 starts with a run of no pixels, which must change nothing; row 3
                // has runs of 1 and 255 pixels, the second being 63 fours and 3 left over.
                const int cut = (y * 37) % 11;
                const Uint8* sp = static_cast<const Uint8*>(src->pixels) + y * src->pitch;
                Uint8* dp = static_cast<Uint8*>(ours->pixels) + y * ours->pitch;
                SoftwareBlit::Rows(sp, src->pitch, c.src, dp, ours->pitch, c.dst, cut, 1, c.mode, c.mod);
                SoftwareBlit::Rows(sp + cut * 4, src->pitch, c.src, dp + cut * 4, ours->pitch, c.dst,
                                   256 - cut, 1, c.mode, c.mod);
            }
            for (int y = 0; y < 256; ++y) {
                // The pitch is in bytes, so it is divided by 4 to step in pixels. Whole words are
                // compared, so RGB888's unused byte must match too.
                const auto* t = static_cast<const Uint32*>(theirs->pixels) + y * theirs->pitch / 4;
                const auto* o = static_cast<const Uint32*>(ours->pixels) + y * ours->pitch / 4;
                for (int x = 0; x < 256; ++x)
                    if (t[x] != o[x]) {
                        if (wrong++ == 0) {
                            char buf[160];
                            std::snprintf(buf, sizeof buf, "value %d alpha %d onto %d: SDL %08x, ours %08x",
                                          x, y, d, t[x], o[x]);
                            first = buf;
                        }
                    }
            }
        }
        EXPECT_EQ(wrong, 0) << "first: " << first;
        SDL_FreeSurface(src);
        SDL_FreeSurface(theirs);
        SDL_FreeSurface(ours);
    }
}

// Each call departs in one respect from a combination the test above needs accepted: the source
// format, the output format, then the mode twice.
TEST(SoftwareBlitRows, LeavesOtherFormatsAndModesToSdl) {
    EXPECT_FALSE(
        SoftwareBlit::Handles(SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_ARGB8888, SDL_BLENDMODE_BLEND));
    EXPECT_FALSE(
        SoftwareBlit::Handles(SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB565, SDL_BLENDMODE_BLEND));
    EXPECT_FALSE(
        SoftwareBlit::Handles(SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888, SDL_BLENDMODE_ADD));
    EXPECT_FALSE(
        SoftwareBlit::Handles(SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888, SDL_BLENDMODE_MOD));
}

// Two outputs with the same background: one drawn by SDL_RenderCopy, the other through Copy
// (SDL drawing what Copy declines). After every drawing they hold the same pixels.
using Output = Velqua::Test::SoftwareOutput;

// Pixels with every kind of alpha: clear, solid and between. Columns: every row the same (the
// sides and middle of a sliced panel); bands: every row of one colour (its top and bottom);
// and the same with a last row of noise.
enum class Kind { Noise, Columns, Bands, ColumnsButLast, BandsButLast };

// Noise for the whole picture is drawn first whatever the kind, so rng moves on by w * h values in
// any case. The caller has to destroy the texture.
SDL_Texture* Picture(SDL_Renderer* r, Uint32 format, int w, int h, std::mt19937& rng,
                     Kind kind = Kind::Noise) {
    SDL_Texture* t = SoftwareBlit::CreateTexture(r, format, w, h);
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (auto& p : px) {
        const uint32_t v = rng();
        // The top byte of the random word picks the alpha: a quarter of its values give 0, a
        // quarter 255, and the rest stand. 8 gives 0, 9 gives 255 and 10 stays 10. Both source
        // formats keep alpha in the top byte.
        const uint32_t a = (v >> 24) % 4 == 0 ? 0 : (v >> 24) % 4 == 1 ? 255 : (v >> 24);
        p = (a << 24) | (v & 0xffffff);
    }
    const bool columns = kind == Kind::Columns || kind == Kind::ColumnsButLast;
    const bool bands = kind == Kind::Bands || kind == Kind::BandsButLast;
    // The ButLast kinds keep noise in the last row. Code that took all rows for alike without
    // looking at that one would draw it wrong, and these pictures would show it.
    const int rows = kind == Kind::ColumnsButLast || kind == Kind::BandsButLast ? h - 1 : h;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < w; ++x) {
            if (columns) px[static_cast<size_t>(y) * w + x] = px[static_cast<size_t>(x)];
            if (bands) px[static_cast<size_t>(y) * w + x] = px[static_cast<size_t>(y) * w];
        }
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    // SDL_RenderCopy takes its filter from the texture, so this makes the stretched drawings it is
    // compared on linear ones.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

class SoftwareBlitCopy : public ::testing::TestWithParam<Uint32> {};

// Makes 1000 random drawings on both outputs without clearing in between, so each lands on what
// the earlier ones left. The seed is fixed, so the drawing number in a failure message can be
// found again.
TEST_P(SoftwareBlitCopy, DrawsWhatRenderCopyDraws) {
    constexpr int kW = 120, kH = 90;
    Output theirs(kW, kH, GetParam()), ours(kW, kH, GetParam());
    ASSERT_TRUE(theirs.renderer && ours.renderer);
    std::mt19937 rng(7);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint32_t v = rng();
            for (Output* o : {&theirs, &ours})
                static_cast<uint32_t*>(o->surface->pixels)[y * o->surface->pitch / 4 + x] = v;
        }
    SoftwareBlit blit;
    blit.SetOutput(ours.renderer, ours.surface);
    // A texture can be drawn only by the renderer that made it, so each picture exists twice.
    struct Pair {
        SDL_Texture *theirs, *ours;
        int w, h;
    };
    std::vector<Pair> pictures;
    for (Uint32 format : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888})
        for (auto [w, h, kind] : {std::tuple{37, 23, Kind::Noise}, std::tuple{64, 64, Kind::Noise},
                                  std::tuple{9, 130, Kind::Noise}, std::tuple{30, 41, Kind::Columns},
                                  std::tuple{27, 33, Kind::Bands}, std::tuple{31, 17, Kind::ColumnsButLast},
                                  std::tuple{19, 29, Kind::BandsButLast}}) {
            // b is copied from a before either is used, so both textures get the same pixels.
            std::mt19937 a(w * 131 + h + format), b = a;
            pictures.push_back({Picture(theirs.renderer, format, w, h, a, kind),
                                Picture(ours.renderer, format, w, h, b, kind), w, h});
        }
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int drawnHere = 0, stretchedHere = 0;
    for (int n = 0; n < 1000; ++n) {
        const Pair& p = pictures[static_cast<size_t>(in(0, static_cast<int>(pictures.size()) - 1))];
        // The start is taken first and the size from what remains, so the part is never empty or
        // outside the picture: in a width of 37, x = 30 leaves 1 to 7 columns.
        SDL_Rect src{in(0, p.w - 1), in(0, p.h - 1), 0, 0};
        src.w = in(1, p.w - src.x);
        src.h = in(1, p.h - src.y);
        if (in(0, 5) == 0) src = {0, 0, p.w, p.h};
        SDL_Rect dst{in(-40, kW), in(-40, kH), src.w, src.h};
        // These ranges include the source's own size, so a drawing may pass here unstretched; the
        // count below compares sizes for that reason.
        if (in(0, 2) == 0) {  // stretched, smaller or larger
            dst.w = in(1, 2 * src.w + 3);
            dst.h = in(1, 2 * src.h + 3);
        }
        SDL_Rect clip{0, 0, kW, kH};
        if (in(0, 2) == 0) clip = {in(0, kW / 2), in(0, kH / 2), in(1, kW), in(1, kH)};
        const SDL_Color mods[] = {
            {255, 255, 255, 255}, {255, 255, 255, 140}, {90, 200, 255, 255}, {30, 60, 90, 40}};
        const SDL_Color mod = mods[in(0, 3)];
        const SDL_BlendMode mode = in(0, 3) == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        // Our renderer gets the same state although Copy is passed clip, mod and mode directly:
        // when Copy declines, SDL_RenderCopy draws from this state.
        for (auto [r, t] : {std::pair{theirs.renderer, p.theirs}, std::pair{ours.renderer, p.ours}}) {
            SDL_SetTextureColorMod(t, mod.r, mod.g, mod.b);
            SDL_SetTextureAlphaMod(t, mod.a);
            SDL_SetTextureBlendMode(t, mode);
            SDL_RenderSetClipRect(r, &clip);
        }
        SDL_RenderCopy(theirs.renderer, p.theirs, &src, &dst);
        // False means nothing was drawn for us, so SDL makes the drawing and both outputs stay
        // alike for the next round.
        if (blit.Copy(p.ours, src, dst, clip, mod, mode)) {
            ++drawnHere;
            if (src.w != dst.w || src.h != dst.h) ++stretchedHere;
        } else {
            SDL_RenderCopy(ours.renderer, p.ours, &src, &dst);
        }
        // SDL may hold drawings in a queue, and the surfaces are read directly below, so the
        // queues have to be run first.
        SDL_RenderFlush(theirs.renderer);
        SDL_RenderFlush(ours.renderer);
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            wrong +=
                std::memcmp(static_cast<Uint8*>(theirs.surface->pixels) + y * theirs.surface->pitch,
                            static_cast<Uint8*>(ours.surface->pixels) + y * ours.surface->pitch, kW * 4) != 0;
        // Stops at the first difference, since later drawings would blend onto backgrounds that
        // already differ.
        ASSERT_EQ(wrong, 0) << "drawing " << n << ": src " << src.x << "," << src.y << " " << src.w << "x"
                            << src.h << " onto " << dst.x << "," << dst.y << " " << dst.w << "x" << dst.h
                            << " clip " << clip.x << "," << clip.y << " " << clip.w << "x" << clip.h
                            << " mode " << mode;
    }
    // Most drawings were ours, the stretched ones included.
    EXPECT_GT(drawnHere, 650);
    // Without these two counts a Copy that declined everything would pass, as SDL would then draw
    // both outputs. About a third of the drawings take a random size, so 100 leaves room for
    // declined ones and unchanged sizes.
    EXPECT_GT(stretchedHere, 100);
    for (const Pair& p : pictures) {
        SDL_DestroyTexture(p.theirs);
        SDL_DestroyTexture(p.ours);
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, SoftwareBlitCopy,
                         ::testing::Values(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888),
                         [](const auto& p) { return std::string(Name(p.param)); });

// A stretched copy made from the texture's pixels is the one SDL makes onto a target texture.
TEST(SoftwareBlitStretch, IsTheStretchSdlMakesOntoATarget) {
    Output out(64, 64, SDL_PIXELFORMAT_ARGB8888);
    std::mt19937 rng(3);
    for (auto [format, kind] :
         {std::pair{SDL_PIXELFORMAT_ABGR8888, Kind::Noise}, std::pair{SDL_PIXELFORMAT_ARGB8888, Kind::Noise},
          std::pair{SDL_PIXELFORMAT_ABGR8888, Kind::Columns},
          std::pair{SDL_PIXELFORMAT_ARGB8888, Kind::Bands}}) {
        SDL_Texture* pic = Picture(out.renderer, format, 41, 29, rng, kind);
        // The whole picture made wider and lower, a part made narrower and higher, and the last
        // pixel alone (40, 28 in 41 by 29) spread over 6 by 6.
        for (auto [src, w, h] :
             {std::tuple{SDL_Rect{0, 0, 41, 29}, 77, 13}, std::tuple{SDL_Rect{5, 3, 20, 20}, 9, 50},
              std::tuple{SDL_Rect{40, 28, 1, 1}, 6, 6}}) {
            SDL_Texture* target = SDL_CreateTexture(out.renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
            SDL_SetRenderTarget(out.renderer, target);
            // Replacing writes the stretched pixels with their own alpha; blending would mix in
            // what the new target holds.
            SDL_SetTextureBlendMode(pic, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(out.renderer, pic, &src, nullptr);
            std::vector<uint32_t> want(static_cast<size_t>(w) * h), got(want.size());
            // This reads the current target, so it must come before the renderer is set back to
            // its own output.
            SDL_RenderReadPixels(out.renderer, nullptr, format, want.data(), w * 4);
            SDL_SetRenderTarget(out.renderer, nullptr);
            SDL_Texture* copy = SoftwareBlit::CreateTexture(out.renderer, format, w, h);
            ASSERT_TRUE(SoftwareBlit::StretchInto(pic, src, copy));
            void* px = nullptr;
            int pitch = 0;
            ASSERT_EQ(SDL_LockTexture(copy, nullptr, &px, &pitch), 0);
            for (int y = 0; y < h; ++y)
                std::memcpy(&got[static_cast<size_t>(y) * w], static_cast<Uint8*>(px) + y * pitch, w * 4);
            SDL_UnlockTexture(copy);
            EXPECT_EQ(got, want) << Name(format) << " kind " << static_cast<int>(kind) << " " << w << "x"
                                 << h;
            SDL_DestroyTexture(copy);
            SDL_DestroyTexture(target);
        }
        SDL_DestroyTexture(pic);
    }
}

}  // namespace

// Stretch gives the bytes of SDL's linear stretch at every size: up and down, by whole and odd
// factors, one pixel wide or high (one row or column stretched for all), from a part of a picture.
TEST(SoftwareBlitStretch, GivesTheBytesOfSdlsLinearStretchAtEverySize) {
    std::mt19937 rng(11);
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 96, 80, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_TRUE(pic);
    // One index can run over all rows because 96 pixels of 4 bytes give a pitch of 384 with no
    // padding.
    for (int i = 0; i < pic->w * pic->h; ++i) static_cast<uint32_t*>(pic->pixels)[i] = rng();
    std::vector<std::tuple<SDL_Rect, int, int>> cases;
    // Six widths, four heights and five output sizes give 120 cases, all from the corner 3, 2. The
    // largest part ends at column 94 and row 35, inside the 96 by 80 picture.
    for (int w : {1, 2, 3, 5, 17, 91})
        for (int h : {1, 2, 4, 33})
            for (auto [ow, oh] :
                 {std::pair{1, 1}, std::pair{2, 3}, std::pair{7, 40}, std::pair{128, 5}, std::pair{333, 97}})
                cases.push_back({SDL_Rect{3, 2, w, h}, ow, oh});
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // These parts may touch the picture's far edges, where a linear stretch has no further
    // neighbour to read.
    for (int n = 0; n < 300; ++n) {
        SDL_Rect src{in(0, 95), in(0, 79), 0, 0};
        src.w = in(1, 96 - src.x);
        src.h = in(1, 80 - src.y);
        cases.push_back({src, in(1, 400), in(1, 300)});
    }
    for (const auto& [src, w, h] : cases) {
        SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
        ASSERT_EQ(SDL_SoftStretchLinear(pic, &src, theirs, nullptr), 0) << SDL_GetError();
        std::vector<uint32_t> ours(static_cast<size_t>(w) * h);
        ASSERT_TRUE(SoftwareBlit::Stretch(static_cast<const Uint8*>(pic->pixels), pic->pitch, pic->w, pic->h,
                                          SDL_PIXELFORMAT_ABGR8888, src, ours.data(), w, h, w * 4));
        int wrongRows = 0;
        for (int y = 0; y < h; ++y)
            wrongRows += std::memcmp(static_cast<const Uint8*>(theirs->pixels) + y * theirs->pitch,
                                     &ours[static_cast<size_t>(y) * w], static_cast<size_t>(w) * 4) != 0;
        EXPECT_EQ(wrongRows, 0) << src.x << "," << src.y << " " << src.w << "x" << src.h << " onto " << w
                                << "x" << h;
        SDL_FreeSurface(theirs);
    }
    SDL_FreeSurface(pic);
}
