// Rectangles of one colour blended over the frame (a popup's dim over the garden, plain
// panels) are blended straight into the headless display's pixels: they must leave exactly
// the pixels SDL's software renderer leaves for the same two triangles, wherever they land
// and whatever their alpha.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "backends/common/SdlRenderer.h"
#include "engine/ui/Screen.h"
#include "tests/support/SoftwareOutput.h"

namespace {

using Velqua::Engine::Color;
using Velqua::Engine::Vector2;
using Velqua::Engine::Backend::SdlRenderer;

struct Output : Velqua::Test::SoftwareOutput {
    using SoftwareOutput::SoftwareOutput;
    // What the output shows: the unused byte of a format without alpha is left out.
    std::vector<uint32_t> Pixels() {
        SDL_RenderFlush(renderer);
        const SDL_PixelFormat* f = surface->format;
        const uint32_t shown = f->Rmask | f->Gmask | f->Bmask | f->Amask;
        std::vector<uint32_t> out;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                                static_cast<size_t>(y) * surface->pitch);
            for (int x = 0; x < surface->w; ++x) out.push_back(row[x] & shown);
        }
        return out;
    }
};

struct Rectangle {
    float x, y, w, h;  // design pixels
    Color color;
};

// Overlapping, so later ones blend onto what earlier ones left (alpha below 255 included).
const Rectangle kRectangles[] = {
    {0, 0, 1080, 1920, {0, 0, 0, 0.5f}},                      // a dim over the whole design
    {-100, -50, 600, 400, {1, 0.5f, 0.25f, 0.3f}},            // past the top-left corner
    {123.4f, 567.8f, 333.3f, 111.1f, {0.2f, 0.9f, 0.4f, 1}},  // opaque, between pixels
    {900, 1700, 500, 500, {0.5f, 0.5f, 1, 0.004f}},           // past the bottom-right, nearly clear
    {300, 300, 25, 900, {1, 1, 1, 0.996f}},                   // narrow, nearly opaque
    {200, 1000, 700, 400, {0.3f, 0.1f, 0.7f, 0}},             // clear
    {-500, 800, 3000, 60, {0.9f, 0.8f, 0.1f, 0.62f}},         // wider than the view
    {400, 400, 300, 300, {0.1f, 0.6f, 0.6f, 0.45f}},          // a second colour in the frame
    {0, 0, 1080, 1920, {1, 1, 1, 0.2f}},                      // a light dim over all of it
};

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

struct Shape {
    const char* what;
    int w, h;
    Uint32 format;
};

class BlendedRectangles : public ::testing::TestWithParam<Shape> {
protected:
    void TearDown() override { Velqua::Engine::Screen::Reset(); }
};

TEST_P(BlendedRectangles, LeaveThePixelsOfSdlsOwnDrawing) {
    const Shape shape = GetParam();
    const Color clear{0.25f, 0.5f, 0.75f, 1};

    Output drawn(shape.w, shape.h, shape.format);
    ASSERT_TRUE(drawn.renderer) << SDL_GetError();
    SdlRenderer renderer(nullptr, "");
    renderer.AttachRenderer(drawn.renderer, drawn.surface);
    renderer.BeginFrame(clear);
    for (const Rectangle& r : kRectangles) renderer.FillRect(r.x, r.y, r.w, r.h, r.color);
    renderer.EndFrame();
    const std::vector<uint32_t> got = drawn.Pixels();

    // The same frame with the rectangles drawn by SDL, as triangles on whole pixels.
    Output expected(shape.w, shape.h, shape.format);
    ASSERT_TRUE(expected.renderer) << SDL_GetError();
    SdlRenderer plain(expected.renderer, "");
    plain.BeginFrame(clear);
    plain.EndFrame();
    const SDL_Rect view = plain.viewport();
    SDL_RenderSetClipRect(expected.renderer, &view);
    SDL_SetRenderDrawBlendMode(expected.renderer, SDL_BLENDMODE_BLEND);
    for (const Rectangle& r : kRectangles) {
        const Vector2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
        const SDL_Color c{Channel(r.color.r), Channel(r.color.g), Channel(r.color.b), Channel(r.color.a)};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            const Vector2 p = plain.DesignToOutput(corners[i]);
            v[i] = {{std::floor(p.x), std::floor(p.y)}, c, {0, 0}};
        }
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        ASSERT_EQ(SDL_RenderGeometry(expected.renderer, nullptr, v, 4, idx, 6), 0) << SDL_GetError();
    }
    const std::vector<uint32_t> want = expected.Pixels();

    ASSERT_EQ(got.size(), want.size());
    size_t differ = 0, first = got.size();
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && differ++ == 0) first = i;
    ASSERT_EQ(differ, 0u) << "first at x " << first % shape.w << " y " << first / shape.w << ": " << std::hex
                          << got[first] << " instead of " << want[first];
    EXPECT_NE(got, std::vector<uint32_t>(got.size(), got.front())) << "the rectangles show";
}

// The headless surface has alpha; a window's has none (drawn by SDL as before); a wide
// output has bars beside the view, which the rectangles stay out of.
INSTANTIATE_TEST_SUITE_P(Outputs, BlendedRectangles,
                         ::testing::Values(Shape{"narrow, with alpha", 108, 192, SDL_PIXELFORMAT_ARGB8888},
                                           Shape{"narrow, without alpha", 108, 192, SDL_PIXELFORMAT_RGB888},
                                           Shape{"wide, with bars", 300, 192, SDL_PIXELFORMAT_ARGB8888},
                                           Shape{"odd size", 137, 251, SDL_PIXELFORMAT_ARGB8888}),
                         [](const auto& param) {
                             std::string name = param.param.what;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
