#include "backends/common/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Screen.h"

namespace Velqua::Engine::Backend {

namespace {

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

constexpr Color kMissing{1, 0, 1, 1};  // a picture or font that could not be loaded

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const std::string& packagedDataPath)
    : _renderer(nullptr),
      _images(nullptr, packagedDataPath.empty() ? std::string()
                                                : (std::filesystem::path(packagedDataPath) / "Art").string()),
      _fonts(packagedDataPath.empty() ? std::string()
                                      : (std::filesystem::path(packagedDataPath) / "Fonts").string()) {
    if (renderer) AttachRenderer(renderer);
}

void SdlRenderer::AttachRenderer(SDL_Renderer* renderer) {
    if (_renderer || !renderer) return;
    _renderer = renderer;
    _images.SetRenderer(renderer);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) == 0 && w > 0 && h > 0) SetOutputSize(w, h);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, t] : _texts)
        if (t.texture) SDL_DestroyTexture(t.texture);
    if (_installed) {
        if (&TextMeasurer::Active() == this) TextMeasurer::SetActive(nullptr);
        Sprite::SetSizeProvider({});
    }
}

void SdlRenderer::InstallAsActive() {
    TextMeasurer::SetActive(this);
    Sprite::SetSizeProvider([this](const std::string& path) { return _images.NaturalSize(path); });
    _installed = true;
}

void SdlRenderer::SetOutputSize(int width, int height) {
    _outputW = std::max(1, width);
    _outputH = std::max(1, height);
    float sx = static_cast<float>(_outputW) / Screen::kDesignWidth;
    float sy = static_cast<float>(_outputH) / Screen::kDesignHeight;
    if (sx <= sy) {
        // Narrow (or exactly the design's shape): the width fills, the height reaches
        // past the design evenly above and below.
        _scale = sx;
        _viewport = {0, 0, _outputW, _outputH};
        float shown = static_cast<float>(_outputH) / _scale;
        _visible = {0, (Screen::kDesignHeight - shown) * 0.5f, static_cast<float>(Screen::kDesignWidth),
                    shown};
    } else {
        _scale = sy;
        int vw = std::max(1, static_cast<int>(std::lround(Screen::kDesignWidth * _scale)));
        _viewport = {(_outputW - vw) / 2, 0, vw, _outputH};
        _visible = {};
    }
    Screen::SetVisibleRect(_visible);
}

void SdlRenderer::BeginFrame(Color clear) {
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    SDL_RenderSetClipRect(_renderer, &_viewport);
    SDL_SetRenderDrawColor(_renderer, Channel(clear.r), Channel(clear.g), Channel(clear.b), 255);
    SDL_RenderFillRect(_renderer, &_viewport);
}

void SdlRenderer::EndFrame() {
    ++_frame;
    _images.EndFrame();
    // Texts not drawn for a while are dropped; they come back on demand.
    if (_frame % 60 == 0 || _texts.size() > 1024) {
        for (auto it = _texts.begin(); it != _texts.end();) {
            if (_frame - it->second.lastUse > 120 || _texts.size() > 1024) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = _texts.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void SdlRenderer::Submit(SDL_Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                         const Color* overrideColor) {
    std::vector<SDL_Vertex> v;
    v.reserve(vertices.size());
    for (const Vertex& in : vertices) {
        Vector2 p = DesignToOutput(in.position);
        Color c = in.color;
        if (overrideColor)
            c = {overrideColor->r, overrideColor->g, overrideColor->b, overrideColor->a * in.color.a};
        v.push_back(
            {{p.x, p.y}, {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}, {in.uv.x, in.uv.y}});
    }
    SDL_RenderGeometry(_renderer, texture, v.data(), static_cast<int>(v.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void SdlRenderer::DrawTriangles(const Sprite& sprite, Vector2 spriteScreenSize,
                                std::span<const Vertex> vertices, std::span<const int> indices) {
    if (vertices.empty() || indices.empty()) return;
    if (!sprite) {
        Submit(nullptr, vertices, indices, nullptr);
        return;
    }
    int w = std::max(1, static_cast<int>(std::ceil(spriteScreenSize.x * _scale)));
    int h = std::max(1, static_cast<int>(std::ceil(spriteScreenSize.y * _scale)));
    SDL_Texture* t = _images.Get(sprite.path(), w, h);
    if (!t) {
        Submit(nullptr, vertices, indices, &kMissing);
        return;
    }
    Submit(t, vertices, indices, nullptr);
}

void SdlRenderer::DrawText(const TextRun& run) {
    if (run.utf8.empty() || run.fontSize <= 0) return;
    // Rasterize at the size the run appears in the output, so text stays crisp when scaled.
    float unitsToOutput = run.xAxis.magnitude() * _scale;
    int px = std::clamp(static_cast<int>(std::lround(run.fontSize * unitsToOutput)), 1, 512);
    float rasterPerUnit =
        static_cast<float>(px) / static_cast<float>(run.fontSize);  // raster px per layout unit

    std::string key = run.font.name() + '\x1f' + std::to_string(px) + '\x1f' + run.utf8;
    auto it = _texts.find(key);
    if (it == _texts.end()) {
        CachedText ct;
        if (SDL_Surface* s = _renderer ? _fonts.Render(run.font, px, run.utf8) : nullptr) {
            ct.texture = SDL_CreateTextureFromSurface(_renderer, s);
            if (ct.texture) SDL_SetTextureBlendMode(ct.texture, SDL_BLENDMODE_BLEND);
            ct.w = s->w;
            ct.h = s->h;
            SDL_FreeSurface(s);
            ++_textRasterizations;
        }
        if (!_renderer) return;
        it = _texts.emplace(key, ct).first;
    }
    CachedText& ct = it->second;
    ct.lastUse = _frame;
    if (!ct.texture) {
        // No font: a faint magenta bar where the text would be, so the gap is visible.
        FontMetrics m = Metrics(run.font, run.fontSize);
        Vector2 tr = run.origin + run.xAxis * run.width;
        Vector2 bl = run.origin + run.yAxis * m.lineHeight;
        FillQuad({run.origin, tr, tr + run.yAxis * m.lineHeight, bl}, Color{1, 0, 1, 0.5f * run.color.a});
        return;
    }
    float w = ct.w / rasterPerUnit, h = ct.h / rasterPerUnit;
    Vector2 tl = run.origin, tr = run.origin + run.xAxis * w, bl = run.origin + run.yAxis * h;
    Vector2 br = tr + run.yAxis * h;
    Vertex v[4] = {
        {tl, {0, 0}, run.color}, {tr, {1, 0}, run.color}, {br, {1, 1}, run.color}, {bl, {0, 1}, run.color}};
    static constexpr int idx[6] = {0, 1, 2, 0, 2, 3};
    Submit(ct.texture, v, idx, nullptr);
}

float SdlRenderer::MeasureWidth(const Font& font, int size, std::string_view utf8) {
    if (!_fonts.HasFonts(font)) return EstimateTextMeasurer().MeasureWidth(font, size, utf8);
    return _fonts.Measure(font, size, utf8);
}

FontMetrics SdlRenderer::Metrics(const Font& font, int size) {
    return _fonts.Metrics(font, size);
}

}  // namespace Velqua::Engine::Backend
