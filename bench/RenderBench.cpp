// One redraw of the title screen with the software renderer, as the window draws it: at
// the window's own size, or at the reduced resolution a tall window asks for and then
// stretched over the window. Arguments: the window's width and height, and whether the
// frame is drawn at the reduced resolution.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "backends/common/SdlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "game/shell/SetupResolution.h"
#include "game/startup/InitScreenBuilder.h"

using namespace Velqua;

namespace {

void BM_TitleRedraw(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const bool reduced = state.range(2) != 0;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        state.SkipWithError("no software renderer");
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    SetupResolution::Size size = reduced ? SetupResolution::RenderSize(w, h) : SetupResolution::Size{w, h};
    SDL_Texture* target = nullptr;
    if (size.width != w || size.height != h) {
        target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.width,
                                   size.height);
        SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    }
    {
        auto renderer = std::make_unique<Engine::Backend::SdlRenderer>(sdl, VELQUA_BINARY_DIR "/packaged");
        renderer->InstallAsActive();
        renderer->SetOutputSize(size.width, size.height);
        Engine::World::Reset();
        Engine::Screen::SetOutputSize(w, h);
        Engine::GameObject* root = Engine::GameObject::Create("Container");
        BuildUICamera(root);
        BuildInitScreen(Engine::Canvas::Create("Canvas")->gameObject());
        Engine::World::Step(1.0 / 60);
        Engine::World::Step(1.0 / 60);
        auto draw = [&] {
            if (target) SDL_SetRenderTarget(sdl, target);
            Engine::RenderSystem::Render(*renderer);
            if (target) {
                SDL_SetRenderTarget(sdl, nullptr);
                SDL_RenderSetClipRect(sdl, nullptr);
                SDL_RenderCopy(sdl, target, nullptr, nullptr);
            }
            SDL_RenderPresent(sdl);
        };
        draw();  // pictures and texts are rasterized once, outside the measurement
        for (auto _ : state) draw();
        state.counters["render_px"] = static_cast<double>(size.width) * size.height;
        Engine::World::Reset();
        Engine::Screen::Reset();
    }
    if (target) SDL_DestroyTexture(target);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_TitleRedraw)
    ->ArgNames({"w", "h", "reduced"})
    ->Args({540, 960, 0})
    ->Args({1080, 1920, 0})
    ->Args({1080, 1920, 1})
    ->Args({1080, 2400, 0})
    ->Args({1080, 2400, 1})
    ->Args({1440, 2560, 0})
    ->Args({1440, 2560, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
