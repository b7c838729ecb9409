// The renderer's picture cache: vector pictures that declare their size are read without
// being rasterized and rasterized once drawn; a broken picture is logged once and then
// reported missing.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "backends/common/ImageCache.h"
#include "engine/bundle/Crc32.h"
#include "engine/core/Log.h"
#include "engine/render/AtlasPageFile.h"
#include "engine/render/SvgSize.h"
#include "tests/support/DamagedPng.h"
#include "tests/support/TempDir.h"

namespace {

using Velqua::Engine::Backend::ImageCache;

class PictureCache : public ::testing::Test {
protected:
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir.path() / name, std::ios::binary) << text;
    }

    Velqua::Test::TempDir dir;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(PictureCache, ADeclaredSizeIsReadWithoutRasterizingAndTheDrawRasterizesOnce) {
    Write("dot.svg",
          "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120px\" height=\"80\" "
          "viewBox=\"0 0 120 80\"><circle cx=\"60\" cy=\"40\" r=\"30\" fill=\"#f0a\"/></svg>");
    ImageCache cache(renderer, dir.str());
    auto size = cache.NaturalSize("dot.svg");
    ASSERT_TRUE(size);
    EXPECT_FLOAT_EQ(size->x, 120);
    EXPECT_FLOAT_EQ(size->y, 80);
    EXPECT_EQ(cache.rasterizations(), 0u);
    EXPECT_NE(cache.Get("dot.svg", 60, 40), nullptr);
    EXPECT_NE(cache.Get("dot.svg", 60, 40), nullptr);
    EXPECT_EQ(cache.rasterizations(), 1u);
}

TEST_F(PictureCache, APictureWithoutADeclaredSizeIsMeasuredByRasterizing) {
    Write("plain.svg",
          "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 50 30\" width=\"50\" height=\"30%\">"
          "<rect width=\"50\" height=\"30\" fill=\"#0af\"/></svg>");
    ImageCache cache(renderer, dir.str());
    auto size = cache.NaturalSize("plain.svg");
    ASSERT_TRUE(size);
    EXPECT_GT(size->x, 0);
    EXPECT_NE(cache.Get("plain.svg", 50, 30), nullptr);
}

TEST_F(PictureCache, ABrokenPictureThatDeclaresASizeIsLoggedOnceAndThenMissing) {
    // The size is declared only in a comment: the rasterizer finds no picture at all.
    Write("broken.svg", "<!-- <svg width=\"40\" height=\"40\"> -->\n<p>not a picture</p>");
    ImageCache cache(renderer, dir.str());
    Velqua::Engine::LogCapture log(Velqua::Engine::LogLevel::Error);
    {
#if defined(__SANITIZE_ADDRESS__)
        // SDL keeps its error text in a buffer of the thread it never frees.
        __lsan::ScopedDisabler keepSdlErrorText;
#endif
        for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(cache.Get("broken.svg", 40, 40), nullptr);
    }
    EXPECT_FALSE(cache.NaturalSize("broken.svg"));
    EXPECT_EQ(log.Texts(Velqua::Engine::LogLevel::Error).size(), 1u);
}

}  // namespace

// Pictures packed by the content build: a size the atlas holds comes from its page without
// rasterizing; an entry made from another SVG, a page that is missing or an index that is not
// one are passed over and the SVG rasterized instead, so nothing draws wrong or not at all.
class PackedPictures : public PictureCache {
protected:
    static constexpr const char* kSvg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
        "<rect width=\"40\" height=\"20\" fill=\"#0af\"/></svg>";
    // The picture rasterized at width 46, as the atlas holds it; null when it cannot be.
    static SDL_Surface* RasterAt46() {
        SDL_RWops* rw = SDL_RWFromConstMem(kSvg, static_cast<int>(std::strlen(kSvg)));
        SDL_Surface* raster = IMG_LoadSizedSVG_RW(rw, 46, 0);
        SDL_RWclose(rw);
        return raster;
    }
    // A page (64 x 48 unless told) with the picture rasterized at width 46 at (7, 5).
    void Pack(const std::string& crcText, bool writePage = true, const std::string& extra = {},
              int pageW = 64, int pageH = 48) {
        Write("pic.svg", kSvg);
        std::filesystem::create_directories(dir.path() / "atlas");
        SDL_Surface* raster = RasterAt46();
        ASSERT_NE(raster, nullptr);
        rasterH = raster->h;
        SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, pageW, pageH, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_SetSurfaceBlendMode(raster, SDL_BLENDMODE_NONE);
        SDL_Rect at{7, 5, raster->w, raster->h};
        SDL_BlitSurface(raster, nullptr, page, &at);
        if (writePage) IMG_SavePNG(page, (dir.path() / "atlas" / "p0.png").string().c_str());
        SDL_FreeSurface(page);
        SDL_FreeSurface(raster);
        std::string bytes = std::to_string(std::strlen(kSvg));
        Write("atlas.index", "# test atlas\npage 0 atlas/p0.png\nentry pic.svg 46 " +
                                 std::to_string(rasterH) + " 0 7 5 1 " + bytes + " " + crcText + "\n" +
                                 extra);
    }
    static std::string Crc() {
        const auto* p = reinterpret_cast<const uint8_t*>(kSvg);
        char text[16];
        std::snprintf(text, sizeof text, "%08x", Velqua::Engine::Crc32::Of({p, std::strlen(kSvg)}));
        return text;
    }
    int rasterH = 0;
};

// The colour a picture shows at (x, y) of the output once drawn unscaled at the origin.
Uint32 DrawnPixel(SDL_Renderer* renderer, SDL_Surface* surface, const ImageCache::Picture& p, int x, int y) {
    SDL_FillRect(surface, nullptr, 0);
    int tw = 0, th = 0;
    SDL_QueryTexture(p.texture, nullptr, nullptr, &tw, &th);
    SDL_Rect src = p.area.w > 0 ? p.area : SDL_Rect{0, 0, tw, th};
    SDL_Rect dst{0, 0, src.w, src.h};
    SDL_RenderCopy(renderer, p.texture, &src, &dst);
    return static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
}

TEST_F(PackedPictures, ASizeTheAtlasHoldsIsTakenFromItsPage) {
    // A picture taking a small part of its page gets a texture of that part alone; one
    // taking most of it is drawn from the page's texture.
    struct Case {
        const char* what;
        int pageW, pageH;
        bool cut;
    };
    const Case cases[] = {{"a small part of a page", 64, 48, true}, {"most of a page", 56, 30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path() / "atlas");
        Pack(Crc(), true, {}, c.pageW, c.pageH);
        ImageCache cache(renderer, dir.str());
        cache.SetCutFromPages(true);
        // 40 wide asks for a raster of ceil(40 * 1.15) = 46, the packed one.
        ImageCache::Picture p = cache.Lookup("pic.svg", 40, 20);
        ASSERT_NE(p.texture, nullptr);
        EXPECT_EQ(cache.rasterizations(), 0u);
        EXPECT_EQ(cache.atlasRasters(), 1u);
        int tw = 0, th = 0;
        SDL_QueryTexture(p.texture, nullptr, nullptr, &tw, &th);
        if (c.cut) {
            EXPECT_EQ(p.area.w, 0);  // all of its texture
            EXPECT_EQ(tw, 46);
            EXPECT_EQ(th, rasterH);
            EXPECT_EQ(cache.atlasPagesHeld(), 0u);
        } else {
            EXPECT_EQ(p.area.x, 7);
            EXPECT_EQ(p.area.y, 5);
            EXPECT_EQ(p.area.w, 46);
            EXPECT_EQ(p.area.h, rasterH);
            EXPECT_EQ(tw, c.pageW);
            EXPECT_EQ(cache.atlasPagesHeld(), 1u);
        }
        EXPECT_TRUE(p.opaque);
        // Its first and last pixels are the picture's, not the page's empty margin.
        EXPECT_EQ(DrawnPixel(renderer, surface, p, 0, 0), 0xff00aaffu);
        EXPECT_EQ(DrawnPixel(renderer, surface, p, 45, rasterH - 1), 0xff00aaffu);
        // Far larger than any packed size: rasterized from the SVG.
        EXPECT_NE(cache.Lookup("pic.svg", 400, 200).texture, nullptr);
        EXPECT_EQ(cache.rasterizations(), 1u);
    }
}

// A display that lets go of the pictures' pixels between frames gets back the rasters it
// had, at their sizes: the next frame looks as it would have had they been kept.
TEST_F(PackedPictures, PixelsLetGoOfComeBackAtTheSizesTheyHad) {
    struct Case {
        const char* what;
        int pageW, pageH;
        bool packed;
    };
    const Case cases[] = {
        {"cut from a page", 64, 48, true}, {"on a page", 56, 30, true}, {"rasterized", 64, 48, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path() / "atlas");
        Pack(c.packed ? Crc() : "deadbeef", true, {}, c.pageW, c.pageH);
        ImageCache cache(renderer, dir.str());
        cache.SetCutFromPages(true);
        ImageCache::Picture first = cache.Lookup("pic.svg", 40, 20);
        ASSERT_NE(first.texture, nullptr);
        const Uint32 pixel = DrawnPixel(renderer, surface, first, 20, 10);
        cache.EndFrame();
        cache.ReleasePixels();
        EXPECT_EQ(cache.atlasPagesHeld(), 0u);
        // 44 wide would be rasterized at 51 if the cache chose anew; the 46 it had still fits.
        ImageCache::Picture again = cache.Lookup("pic.svg", 44, 22);
        ASSERT_NE(again.texture, nullptr);
        int tw = 0, th = 0;
        SDL_QueryTexture(again.texture, nullptr, nullptr, &tw, &th);
        EXPECT_EQ(again.area.w > 0 ? again.area.w : tw, 46);
        EXPECT_EQ(again.area.x, first.area.x);
        EXPECT_EQ(DrawnPixel(renderer, surface, again, 20, 10), pixel);
        EXPECT_EQ(cache.rasterizations(), c.packed ? 0u : 2u);
        EXPECT_EQ(cache.atlasRasters(), c.packed ? 2u : 0u);
        cache.EndFrame();
    }
}

// A picture drawn where nobody sees it (under a cover) is only reserved: nothing is read or
// rasterized, yet the raster a later draw gets is the one it would have had, had the hidden
// draw been a real one.
TEST_F(PackedPictures, AReservedPictureIsReadAtItsFirstLookupAtTheSizeADrawWouldHaveChosen) {
    struct Case {
        const char* what;
        int pageW, pageH;
        bool packed;
        bool cut;
    };
    const Case cases[] = {{"cut from a page", 64, 48, true, true},
                          {"on a page", 56, 30, true, false},
                          {"drawn from the page in a window", 64, 48, true, false},
                          {"rasterized", 64, 48, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path() / "atlas");
        Pack(c.packed ? Crc() : "deadbeef", true, {}, c.pageW, c.pageH);
        // What drawing both times gives.
        ImageCache drawn(renderer, dir.str());
        drawn.SetCutFromPages(c.cut);
        ASSERT_NE(drawn.Lookup("pic.svg", 40, 20).texture, nullptr);
        drawn.EndFrame();
        ImageCache::Picture want = drawn.Lookup("pic.svg", 44, 22);
        ASSERT_NE(want.texture, nullptr);
        int ww = 0, wh = 0;
        SDL_QueryTexture(want.texture, nullptr, nullptr, &ww, &wh);
        const Uint32 wantPixel = DrawnPixel(renderer, surface, want, 20, 10);

        ImageCache hidden(renderer, dir.str());
        hidden.SetCutFromPages(c.cut);
        hidden.Reserve("pic.svg", 40, 20);
        EXPECT_EQ(hidden.rasterizations(), 0u);
        EXPECT_EQ(hidden.atlasRasters(), 0u);
        EXPECT_EQ(hidden.atlasPagesHeld(), 0u);
        hidden.EndFrame();
        // 44 wide alone would be rasterized at 51; the 46 the hidden draw took still fits.
        ImageCache::Picture got = hidden.Lookup("pic.svg", 44, 22);
        ASSERT_NE(got.texture, nullptr);
        int gw = 0, gh = 0;
        SDL_QueryTexture(got.texture, nullptr, nullptr, &gw, &gh);
        EXPECT_EQ(got.area.w > 0 ? got.area.w : gw, 46);
        EXPECT_EQ(got.area.x, want.area.x);
        EXPECT_EQ(got.area.y, want.area.y);
        EXPECT_EQ(gw, ww);
        EXPECT_EQ(gh, wh);
        EXPECT_EQ(got.opaque, want.opaque);
        EXPECT_EQ(DrawnPixel(renderer, surface, got, 20, 10), wantPixel);
        EXPECT_EQ(hidden.rasterizations(), c.packed ? 0u : 1u);
        EXPECT_EQ(hidden.atlasRasters(), c.packed ? 1u : 0u);
        hidden.EndFrame();
        drawn.EndFrame();
        // Read ahead while idle instead: the lookup then reads nothing more.
        ImageCache ahead(renderer, dir.str());
        ahead.SetCutFromPages(c.cut);
        ahead.Reserve("pic.svg", 40, 20);
        EXPECT_TRUE(ahead.ReadOneReserved());
        EXPECT_FALSE(ahead.ReadOneReserved());
        const uint64_t reads = ahead.rasterizations() + ahead.atlasRasters();
        EXPECT_EQ(reads, 1u);
        ImageCache::Picture early = ahead.Lookup("pic.svg", 44, 22);
        ASSERT_NE(early.texture, nullptr);
        EXPECT_EQ(ahead.rasterizations() + ahead.atlasRasters(), reads);
        EXPECT_EQ(DrawnPixel(renderer, surface, early, 20, 10), wantPixel);
        ahead.EndFrame();
    }
}

TEST_F(PackedPictures, WhatTheAtlasCannotVouchForIsRasterized) {
    struct Case {
        const char* what;
        std::string crc;
        bool page;
        std::string extra;
    };
    const Case cases[] = {
        {"made from another SVG", "deadbeef", true, ""},
        {"its page is missing", Crc(), false, ""},
        {"lines that are not an index", Crc(), true,
         "entry pic.svg -3 x\npage 7 ../../etc/passwd\nnonsense\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path() / "atlas");
        Pack(c.crc, c.page, c.extra);
        Velqua::Engine::LogCapture log(Velqua::Engine::LogLevel::Warning);
        ImageCache cache(renderer, dir.str());
        EXPECT_NE(cache.Lookup("pic.svg", 40, 20).texture, nullptr);
        bool fromAtlas = c.crc == Crc() && c.page;
        EXPECT_EQ(cache.atlasRasters(), fromAtlas ? 1u : 0u);
        EXPECT_EQ(cache.rasterizations(), fromAtlas ? 0u : 1u);
        if (!c.extra.empty()) {
            EXPECT_FALSE(log.Texts(Velqua::Engine::LogLevel::Warning).empty());
        }
    }
}

// The index also gives each SVG's declared size with the size and change time its file had
// when the content build read it. A file that still has them is measured from the index and
// read only to be rasterized; a file changed since is read and measured itself, and the
// atlas entries made from its old bytes are passed over.
TEST_F(PackedPictures, APictureMeasuredByTheIndexIsCheckedAgainstItsFile) {
    // Same length as kSvg, another width: only the change time tells the files apart by stamp.
    const std::string sameLength =
        std::string(kSvg).replace(std::string(kSvg).find("width=\"40\""), 10, "width=\"60\"");
    ASSERT_EQ(sameLength.size(), std::strlen(kSvg));
    struct Case {
        const char* what;
        std::optional<std::string> rewrite;  // none: the file is removed; kSvg: left as it was
        std::optional<Velqua::Engine::Vector2> natural;
        bool fromAtlas;
    };
    const Case cases[] = {
        {"unchanged since it was measured", std::string(kSvg), Velqua::Engine::Vector2{40, 20}, true},
        {"rewritten with another length",
         std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"80\" "
                     "height=\"20\"><rect width=\"80\" height=\"20\"/></svg>"),
         Velqua::Engine::Vector2{80, 20}, false},
        {"rewritten later at the same length", sameLength, Velqua::Engine::Vector2{60, 20}, false},
        {"removed", std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path() / "atlas");
        Pack(Crc());
        const std::filesystem::path file = dir.path() / "pic.svg";
        std::optional<Velqua::Engine::FileStamp> stamp = Velqua::Engine::StampOf(file);
        ASSERT_TRUE(stamp);
        std::ofstream(dir.path() / "atlas.index", std::ios::binary | std::ios::app)
            << "source pic.svg " << stamp->bytes << ' ' << stamp->changedNs << ' ' << Crc() << " 40 20\n";
        if (!c.rewrite) {
            std::filesystem::remove(file);
        } else if (*c.rewrite != kSvg) {
            auto measured = std::filesystem::last_write_time(file);
            Write("pic.svg", *c.rewrite);
            // A later change, whatever the file system's clock granularity.
            std::filesystem::last_write_time(file, measured + std::chrono::seconds(2));
        }
        Velqua::Engine::LogCapture log(Velqua::Engine::LogLevel::Warning);
        ImageCache cache(renderer, dir.str());
        std::optional<Velqua::Engine::Vector2> size = cache.NaturalSize("pic.svg");
        ASSERT_EQ(size.has_value(), c.natural.has_value());
        if (!c.natural) {
            EXPECT_EQ(log.Texts(Velqua::Engine::LogLevel::Error).size(), 1u);
            EXPECT_EQ(cache.Lookup("pic.svg", 40, 20).texture, nullptr);
            continue;
        }
        EXPECT_FLOAT_EQ(size->x, c.natural->x);
        EXPECT_FLOAT_EQ(size->y, c.natural->y);
        EXPECT_TRUE(log.Texts(Velqua::Engine::LogLevel::Warning).empty());
        // Drawn at the packed size: from the page only when the file is the one packed.
        ASSERT_NE(cache.Lookup("pic.svg", 40, 20).texture, nullptr);
        EXPECT_EQ(cache.atlasRasters(), c.fromAtlas ? 1u : 0u);
        EXPECT_EQ(cache.rasterizations(), c.fromAtlas ? 0u : 1u);
        // A size the atlas lacks: the file is read then, and rasterized.
        ImageCache::Picture large = cache.Lookup("pic.svg", 160, 80);
        ASSERT_NE(large.texture, nullptr);
        int tw = 0, th = 0;
        SDL_QueryTexture(large.texture, nullptr, nullptr, &tw, &th);
        EXPECT_GE(tw, 160);
        EXPECT_EQ(cache.rasterizations(), c.fromAtlas ? 1u : 2u);
    }
}

// A measured picture whose file is gone by the time it must be rasterized is logged and
// reported missing, as one that could not be read at first.
TEST_F(PackedPictures, AMeasuredPictureWhoseFileIsGoneWhenDrawnIsMissing) {
    Pack(Crc(), false);
    std::optional<Velqua::Engine::FileStamp> stamp = Velqua::Engine::StampOf(dir.path() / "pic.svg");
    ASSERT_TRUE(stamp);
    std::ofstream(dir.path() / "atlas.index", std::ios::binary | std::ios::app)
        << "source pic.svg " << stamp->bytes << ' ' << stamp->changedNs << ' ' << Crc() << " 40 20\n";
    ImageCache cache(renderer, dir.str());
    ASSERT_TRUE(cache.NaturalSize("pic.svg"));
    std::filesystem::remove(dir.path() / "pic.svg");
    Velqua::Engine::LogCapture log(Velqua::Engine::LogLevel::Error);
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(cache.Lookup("pic.svg", 40, 20).texture, nullptr);
    EXPECT_EQ(log.Texts(Velqua::Engine::LogLevel::Error).size(), 1u);
    EXPECT_FALSE(cache.NaturalSize("pic.svg"));
}

// A display that draws seldom lets go of a page as soon as a frame has drawn it for the last
// time; the pictures on it keep their sizes and the page is read again at their next lookup.
TEST_F(PackedPictures, APageLetGoOfAtOnceIsReadAgainAtTheSameSize) {
    Pack(Crc(), true, {}, 56, 30);
    ImageCache cache(renderer, dir.str());
    ImageCache::Picture first = cache.Lookup("pic.svg", 40, 20);
    ASSERT_NE(first.texture, nullptr);
    ASSERT_EQ(cache.atlasPagesHeld(), 1u);
    const SDL_Rect area = first.area;
    EXPECT_TRUE(cache.ReleaseTextureNow(first.texture));
    EXPECT_EQ(cache.atlasPagesHeld(), 0u);
    // Not one of the cache's textures (any more): nothing to let go of.
    EXPECT_FALSE(cache.ReleaseTextureNow(first.texture));
    SDL_Texture* other =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
    EXPECT_FALSE(cache.ReleaseTextureNow(other));
    SDL_DestroyTexture(other);
    cache.EndFrame();
    ImageCache::Picture again = cache.Lookup("pic.svg", 40, 20);
    ASSERT_NE(again.texture, nullptr);
    EXPECT_EQ(again.area.x, area.x);
    EXPECT_EQ(again.area.w, area.w);
    EXPECT_EQ(cache.atlasPagesHeld(), 1u);
    EXPECT_EQ(cache.atlasRasters(), 2u);
    EXPECT_EQ(cache.rasterizations(), 0u);
}

namespace {

// Atlas pages of noise, read on worker threads or at once: the pictures on them must draw
// the same pixels either way, and a page that turns out damaged while it is read must end
// as it always did: logged, its pictures rasterized from their SVGs. Each test runs with the
// content build's page files and with PNG pages.
class PagesOnWorkers : public PackedPictures, public ::testing::WithParamInterface<bool> {
protected:
    static bool PageFiles() { return GetParam(); }
    static std::string PageFile(int i) {
        return "atlas/p" + std::to_string(i) +
               (PageFiles() ? Velqua::Engine::AtlasPageFile::kExtension : ".png");
    }
    // Damages the middle of a page's compressed pixels; its header stays whole.
    bool DamagePage(int i) {
        const std::filesystem::path file = dir.path() / PageFile(i);
        if (!PageFiles()) return Velqua::Test::DamagePngPixels(file);
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        if (bytes.size() < 64) return false;
        for (size_t k = bytes.size() / 2; k < bytes.size() / 2 + 8; ++k)
            bytes[k] = static_cast<char>(bytes[k] ^ 0x5a);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        return true;
    }
    struct PageShape {
        int w, h;
        bool opaque;
    };
    static constexpr PageShape kPages[] = {{120, 90, true}, {64, 200, false}, {301, 47, false}};
    static std::string Name(int i) { return "pic" + std::to_string(i) + ".svg"; }
    void PackPages() {
        std::filesystem::create_directories(dir.path() / "atlas");
        SDL_Surface* raster = RasterAt46();
        ASSERT_NE(raster, nullptr);
        rasterH = raster->h;
        SDL_FreeSurface(raster);
        std::string index = "# pages of noise\n";
        uint32_t seed = 7;
        for (int i = 0; i < 3; ++i) {
            const PageShape& shape = kPages[i];
            SDL_Surface* page =
                SDL_CreateRGBSurfaceWithFormat(0, shape.w, shape.h, 32, SDL_PIXELFORMAT_ARGB8888);
            for (int y = 0; y < shape.h; ++y)
                for (int x = 0; x < shape.w; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    uint32_t a = shape.opaque ? 255u : (seed >> 24) % 3 == 0 ? 0u : (seed >> 24);
                    static_cast<uint32_t*>(page->pixels)[y * page->pitch / 4 + x] =
                        a << 24 | (seed & 0xffffff);
                }
            const std::string file = PageFile(i);
            if (PageFiles()) {
                using Velqua::Engine::AtlasPageFile;
                ASSERT_TRUE(AtlasPageFile::Write((dir.path() / file).string(),
                                                 static_cast<const uint8_t*>(page->pixels), page->pitch,
                                                 shape.w, shape.h, AtlasPageFile::Order::Bgra));
            } else {
                ASSERT_EQ(IMG_SavePNG(page, (dir.path() / file).string().c_str()), 0);
            }
            SDL_FreeSurface(page);
            Write(Name(i), kSvg);
            index += "page " + std::to_string(i) + " " + file + "\n";
            index += "entry " + Name(i) + " 46 " + std::to_string(rasterH) + " " + std::to_string(i) +
                     " 3 1 " + (shape.opaque ? "1 " : "0 ") + std::to_string(std::strlen(kSvg)) + " " +
                     Crc() + "\n";
        }
        Write("atlas.index", index);
    }
    // What a picture shows, copied unscaled and unblended to the output's corner.
    std::vector<uint32_t> Shown(const ImageCache::Picture& p) {
        SDL_FillRect(surface, nullptr, 0);
        int tw = 0, th = 0;
        SDL_QueryTexture(p.texture, nullptr, nullptr, &tw, &th);
        SDL_Rect src = p.area.w > 0 ? p.area : SDL_Rect{0, 0, tw, th};
        SDL_Rect dst{0, 0, src.w, src.h};
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, p.texture, &src, &dst);
        SDL_RenderFlush(renderer);
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        std::vector<uint32_t> px;
        for (int y = 0; y < std::min(src.h, surface->h); ++y)
            for (int x = 0; x < std::min(src.w, surface->w); ++x)
                px.push_back(static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x]);
        return px;
    }
    // Looks the pictures up in one frame as the renderer does, and what they show.
    std::vector<std::vector<uint32_t>> DrawAll(ImageCache& cache, bool* finished) {
        std::vector<ImageCache::Picture> pics;
        cache.BeginFrame();
        for (int i = 0; i < 3; ++i) pics.push_back(cache.Lookup(Name(i), 40, 20));
        *finished = cache.FinishPages();
        std::vector<std::vector<uint32_t>> shown;
        for (auto& p : pics) {
            EXPECT_NE(p.texture, nullptr);
            // As the renderer does before each draw: a page whose reading was put off is read
            // now, and a frame whose page cannot be read that way goes no further.
            if (*finished && !cache.ReadBeforeDraw(p.texture)) {
                *finished = false;
                break;
            }
            if (p.texture) shown.push_back(Shown(p));
        }
        cache.EndFrame();
        return shown;
    }
};

TEST_P(PagesOnWorkers, HoldTheSamePixelsAsPagesReadAtOnce) {
    PackPages();
    ImageCache once(renderer, dir.str());
    once.SetPageThreads(0);
    bool finished = false;
    const auto expected = DrawAll(once, &finished);
    EXPECT_TRUE(finished);
    ASSERT_EQ(expected.size(), 3u);
    for (int threads : {1, 2, 4}) {
        SCOPED_TRACE(threads);
        ImageCache workers(renderer, dir.str());
        workers.SetPageThreads(threads);
        EXPECT_EQ(DrawAll(workers, &finished), expected);
        EXPECT_TRUE(finished);
        EXPECT_EQ(workers.atlasRasters(), once.atlasRasters());
        EXPECT_EQ(workers.atlasPagesHeld(), once.atlasPagesHeld());
        EXPECT_EQ(workers.rasterizations(), 0u);
        // Once read, the pages serve the next frame as they are.
        EXPECT_EQ(DrawAll(workers, &finished), expected);
        EXPECT_TRUE(finished);
    }
}

// A display letting go of each page after its last draw reads a page only when it is first
// drawn: until then the page's texture holds none of its pixels, and after it the same ones
// as a page read at once.
TEST_P(PagesOnWorkers, PagesReadWhenDrawnHoldTheirPixelsOnlyFromTheirFirstDraw) {
    PackPages();
    ImageCache once(renderer, dir.str());
    once.SetPageThreads(0);
    bool finished = false;
    const auto expected = DrawAll(once, &finished);
    ASSERT_EQ(expected.size(), 3u);
    for (int threads : {0, 2}) {
        SCOPED_TRACE(threads);
        ImageCache later(renderer, dir.str());
        later.SetPageThreads(threads);
        later.SetReadPagesWhenDrawn(true);
        std::vector<ImageCache::Picture> pics;
        later.BeginFrame();
        for (int i = 0; i < 3; ++i) pics.push_back(later.Lookup(Name(i), 40, 20));
        EXPECT_TRUE(later.FinishPages());
        EXPECT_EQ(later.atlasPagesHeld(), 3u) << "each page has its texture, for recording";
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(pics[i].texture, nullptr);
            const auto before = Shown(pics[i]);
            EXPECT_TRUE(std::all_of(before.begin(), before.end(), [](uint32_t px) { return px == 0; }))
                << "page " << i << " read before its draw";
            EXPECT_TRUE(later.ReadBeforeDraw(pics[i].texture));
            EXPECT_EQ(Shown(pics[i]), expected[static_cast<size_t>(i)]) << "page " << i;
            EXPECT_TRUE(later.ReadBeforeDraw(pics[i].texture)) << "read once, then ready";
        }
        later.EndFrame();
        // A page let go of before it was drawn is read when it is next drawn.
        later.ReleasePixels();
        later.BeginFrame();
        ImageCache::Picture first = later.Lookup(Name(0), 40, 20);
        EXPECT_TRUE(later.FinishPages());
        EXPECT_TRUE(later.ReleaseTextureNow(first.texture));
        later.EndFrame();
        EXPECT_EQ(DrawAll(later, &finished), expected);
        EXPECT_TRUE(finished);
        EXPECT_EQ(later.rasterizations(), 0u);
    }
}

TEST_P(PagesOnWorkers, ADamagedPageIsLoggedAndItsPicturesRasterizedAsWhenReadAtOnce) {
    PackPages();
    // The middle page's compressed pixels are damaged; its header is whole.
    // Its zlib header goes too: no reader gets pixels out of it.
    ASSERT_TRUE(DamagePage(1));

    struct Run {
        std::vector<std::vector<uint32_t>> shown;
        size_t warnings = 0;
        uint64_t rasterizations = 0;
    };
    auto run = [&](int threads, bool expectAgain, bool readWhenDrawn = false) {
        Velqua::Engine::LogCapture log(Velqua::Engine::LogLevel::Warning);
        ImageCache cache(renderer, dir.str());
        cache.SetPageThreads(threads);
        cache.SetReadPagesWhenDrawn(readWhenDrawn);
        bool finished = false;
        Run r;
        r.shown = DrawAll(cache, &finished);
        EXPECT_EQ(finished, !expectAgain);
        if (!finished) {
            // The frame is recorded again: the damaged page is read the usual way now.
            r.shown = DrawAll(cache, &finished);
            EXPECT_TRUE(finished);
        }
        r.warnings = log.Count(Velqua::Engine::LogLevel::Warning);
        r.rasterizations = cache.rasterizations();
        EXPECT_TRUE(log.Contains(PageFile(1))) << "the damaged page is named";
        return r;
    };
    const Run once = run(0, false);
    EXPECT_EQ(once.rasterizations, 1u) << "the damaged page's picture comes from its SVG";
    // Found damaged on a worker, or when about to be drawn: the frame is recorded again.
    const struct {
        const char* name;
        int threads;
        bool readWhenDrawn;
    } kCases[] = {{"on workers", 3, false}, {"when drawn", 0, true}, {"when drawn, workers idle", 3, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const Run other = run(c.threads, true, c.readWhenDrawn);
        EXPECT_EQ(other.rasterizations, once.rasterizations);
        EXPECT_EQ(other.warnings, once.warnings);
        EXPECT_EQ(other.shown, once.shown);
    }
}

INSTANTIATE_TEST_SUITE_P(PageKinds, PagesOnWorkers, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "PageFiles" : "Png";
                         });

}  // namespace
