// The renderer's picture cache: vector pictures that declare their size are read without
// being rasterized and rasterized once drawn; a broken picture is logged once and then
// reported missing.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "backends/common/ImageCache.h"
#include "engine/core/Log.h"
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
