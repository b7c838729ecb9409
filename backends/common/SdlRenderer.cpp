#include "backends/common/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "backends/common/SdlLibrary.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Screen.h"

namespace Velqua::Engine::Backend {

namespace {

// The pixel edge at or before a coordinate. SDL's software renderer places a copy (and a
// rectangle of two triangles, which it copies) at its truncated corner and size, so pieces
// that meet between pixels leave a one-pixel gap; drawn from edges snapped here, pieces that
// share an edge keep sharing it, and a picture already on whole sizes lands where SDL put it.
float PixelEdge(float v) {
    return std::floor(v);
}

// Whether every triangle is half of an unrotated rectangle (two corners share x, two share y):
// a picture, its nine slices, a glyph. Such meshes get their corners on pixel edges, so the
// slices of a sliced picture meet without a seam wherever it lands (a popup scaling in).
bool IsUnrotatedRectangles(const std::vector<SDL_Vertex>& v, std::span<const int> indices) {
    if (indices.size() % 3 != 0) return false;
    for (size_t i = 0; i < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || static_cast<size_t>(std::max({a, b, c})) >= v.size()) return false;
        const SDL_FPoint &p = v[a].position, &q = v[b].position, &r = v[c].position;
        const bool sharedX = p.x == q.x || q.x == r.x || r.x == p.x;
        const bool sharedY = p.y == q.y || q.y == r.y || r.y == p.y;
        if (!sharedX || !sharedY) return false;
    }
    return true;
}

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

constexpr Color kMissing{1, 0, 1, 1};  // a picture or font that could not be loaded

// inva * d / 255 for inva, d <= 255, without a division (exact over that range).
inline unsigned Div255(unsigned x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// Each byte d of n ARGB8888 pixels becomes inva * d / 255 + add[byte], as SDL blends a filled
// rectangle.
void BlendRow(Uint8* px, int n, unsigned inva, const unsigned add[4]) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i mul = _mm_set1_epi16(static_cast<short>(inva));
    const __m128i one = _mm_set1_epi16(1);
    const __m128i plus =
        _mm_setr_epi16(static_cast<short>(add[0]), static_cast<short>(add[1]), static_cast<short>(add[2]),
                       static_cast<short>(add[3]), static_cast<short>(add[0]), static_cast<short>(add[1]),
                       static_cast<short>(add[2]), static_cast<short>(add[3]));
    auto blend = [&](__m128i d) {
        const __m128i x = _mm_mullo_epi16(d, mul);
        const __m128i q = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
        return _mm_add_epi16(q, plus);
    };
    for (; i + 4 <= n; i += 4) {
        Uint8* p = px + static_cast<size_t>(i) * 4;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i lo = blend(_mm_unpacklo_epi8(v, zero));
        const __m128i hi = blend(_mm_unpackhi_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        Uint8* p = px + static_cast<size_t>(i) * 4;
        for (int k = 0; k < 4; ++k) p[k] = static_cast<Uint8>(Div255(inva * p[k]) + add[k]);
    }
}

// Linear filtering and anti-aliased edges reach a little past a drawing's corners.
constexpr int kBoundsMargin = 2;
SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r{};
    if (!Sdl::IntersectRect(&a, &b, &r)) return {0, 0, 0, 0};
    return r;
}

bool Empty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r{};
    Sdl::UnionRect(&a, &b, &r);
    return r;
}

// Overlapping or sharing an edge.
bool Touch(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

long Area(const SDL_Rect& r) {
    return Empty(r) ? 0 : static_cast<long>(r.w) * r.h;
}

// Rectangles to draw again, none overlapping: one that touches others takes them in, and so
// does one whose joint rectangle is little larger than the two (fewer rectangles to draw).
void AddArea(std::vector<SDL_Rect>& areas, SDL_Rect r) {
    if (Empty(r)) return;
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t k = 0; k < areas.size(); ++k) {
            const SDL_Rect joint = Union(r, areas[k]);
            if (Touch(areas[k], r) || Area(joint) * 4 <= (Area(r) + Area(areas[k])) * 5) {
                r = joint;
                areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(k));
                merged = true;
                break;
            }
        }
    }
    areas.push_back(r);
}

// A frame redrawn in more rectangles than this, or over more of the output, is drawn whole.
constexpr size_t kMaxChangedAreas = 64;
constexpr double kWholeShare = 0.6;
// A drawing found this far ahead in the last frame's order counts as new (and the ones
// skipped stay to be found).
constexpr size_t kMatchAhead = 32;
// A layer is kept when the drawings under it cover this many times the output: blending
// them costs more than one copy of the output's pixels.
constexpr double kLayerWorth = 1.5;

// Output pixels a set of points may change.
SDL_Rect BoundsOf(float x0, float y0, float x1, float y1) {
    int l = static_cast<int>(std::floor(x0)) - kBoundsMargin,
        t = static_cast<int>(std::floor(y0)) - kBoundsMargin;
    int r = static_cast<int>(std::ceil(x1)) + kBoundsMargin,
        b = static_cast<int>(std::ceil(y1)) + kBoundsMargin;
    return {l, t, std::max(0, r - l), std::max(0, b - t)};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const std::string& packagedDataPath)
    : _renderer(nullptr),
      _images(nullptr, packagedDataPath.empty() ? std::string()
                                                : (std::filesystem::path(packagedDataPath) / "Art").string()),
      _fonts(packagedDataPath.empty() ? std::string()
                                      : (std::filesystem::path(packagedDataPath) / "Fonts").string()) {
    if (renderer) AttachRenderer(renderer);
}

void SdlRenderer::AttachRenderer(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (_renderer || !renderer) return;
    _renderer = renderer;
    SetSurface(surface);
    UpdateBlitOutput();
    _lastDrawnValid = false;
    _images.SetRenderer(renderer);
    if (!_releaseAfterLastDraw && ScaledCopies::Supports(renderer))
        _copies = std::make_unique<ScaledCopies>(CopiesBudget());
    Sdl::SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    int w = 0, h = 0;
    if (Sdl::GetRendererOutputSize(_renderer, &w, &h) == 0 && w > 0 && h > 0) SetOutputSize(w, h);
}

void SdlRenderer::SetReleasePicturesAfterLastDraw(bool release) {
    _releaseAfterLastDraw = release;
    // Each page is then read just before its first draw, after the pages drawn before it
    // went: a frame holds its pages one after another.
    _images.SetReadPagesWhenDrawn(release);
    _lastDrawnValid = false;
    if (release) {
        _copies.reset();
        FreeLayer();
    } else if (!_copies && _renderer && ScaledCopies::Supports(_renderer)) {
        _copies = std::make_unique<ScaledCopies>(CopiesBudget());
    }
}

SdlRenderer::~SdlRenderer() {
    FreeLayer();
    _copies.reset();
    for (auto& [key, t] : _texts)
        if (t.texture) Sdl::DestroyTexture(t.texture);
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
    if (_copies) _copies->SetBudget(CopiesBudget());
    _lastDrawnValid = false;
}

void SdlRenderer::SetSurface(SDL_Surface* surface) {
    if (surface == _surface && (!surface || (surface->w == _surfaceW && surface->h == _surfaceH))) return;
    _surface = surface;
    _surfaceW = surface ? surface->w : 0;
    _surfaceH = surface ? surface->h : 0;
    _lastDrawnValid = false;
    UpdateBlitOutput();
}

void SdlRenderer::SetOwnBlits(bool on) {
    _ownBlits = on;
    UpdateBlitOutput();
}

void SdlRenderer::UpdateBlitOutput() {
    const bool own = _ownBlits && _renderer && _surface && ScaledCopies::Supports(_renderer);
    _blit.SetOutput(own ? _renderer : nullptr, own ? _surface : nullptr);
    if (!own) _blit.Release();
}

void SdlRenderer::SetRedrawChangesOnly(bool on) {
    _redrawChangesOnly = on;
    _lastDrawnValid = false;
    if (!on) FreeLayer();
}

bool SdlRenderer::redrawsChangesOnly() const {
    return _redrawChangesOnly && _renderer && _surface && _copies && !_releaseAfterLastDraw;
}

size_t SdlRenderer::CopiesBudget() const {
    // Room for a stretched backdrop over the whole view and the pieces drawn over it at
    // 540 x 960; at the design size the pictures mostly come at their own sizes already.
    return std::max<size_t>(size_t{5} << 20, size_t{5} * static_cast<size_t>(_outputW) * _outputH / 2);
}

void SdlRenderer::BeginFrame(Color clear) {
    _frameCommands.clear();
    _images.BeginFrame();
    // Black bars beside the view, the clear colour in it.
    Command bars;
    bars.kind = Command::Kind::Fill;
    bars.color = {0, 0, 0, 255};
    bars.clip = {0, 0, _outputW, _outputH};
    bars.dst = {0, 0, static_cast<float>(_outputW), static_cast<float>(_outputH)};
    bars.bounds = bars.clip;
    Record(std::move(bars));
    Command fill;
    fill.kind = Command::Kind::Fill;
    fill.color = {Channel(clear.r), Channel(clear.g), Channel(clear.b), 255};
    fill.clip = _viewport;
    fill.dst = {static_cast<float>(_viewport.x), static_cast<float>(_viewport.y),
                static_cast<float>(_viewport.w), static_cast<float>(_viewport.h)};
    fill.bounds = _viewport;
    fill.opaqueCover = true;
    Record(std::move(fill));
}

void SdlRenderer::Record(Command c) {
    c.bounds = Intersect(c.bounds, c.clip);
    if (Empty(c.bounds)) return;
    _frameCommands.push_back(std::move(c));
}

bool SdlRenderer::Replay(const Command& c, const SDL_Rect& clip, const SDL_Rect* within) {
    switch (c.kind) {
        case Command::Kind::Fill:
            Sdl::SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
            Sdl::SetRenderDrawColor(_renderer, c.color.r, c.color.g, c.color.b, c.color.a);
            Sdl::RenderFillRectF(_renderer, &c.dst);
            Sdl::SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
            return true;
        case Command::Kind::Copy: {
            const SDL_Rect src = CopySource(c), dst = CopyPlace(c);
            if (_copies &&
                _copies->Draw(_renderer, c.texture, src, dst, c.clip, c.color, c.opaque, within, &_blit))
                return true;
            // Drawn only within, SDL stretches what the clip rectangle leaves of it: the same
            // samples when that is all it shows, or when it lies past the output's edge
            // (stretched whole first).
            const bool exact = !within || (src.w == dst.w && src.h == dst.h) ||
                               Contains(*within, Intersect(dst, c.clip)) ||
                               ScaledCopies::PastOutputEdge(_renderer, dst);
            // An opaque picture at full alpha blends to its own pixels: copied without
            // blending (in SDL, a scaled one needs no frame-sized intermediate then).
            const SDL_BlendMode mode =
                c.opaqueTexture && c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            if (_blit.Copy(c.texture, src, dst, clip, c.color, mode)) return exact;
            Sdl::SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
            Sdl::SetTextureAlphaMod(c.texture, c.color.a);
            Sdl::SetTextureBlendMode(c.texture, mode);
            Sdl::RenderCopyF(_renderer, c.texture, c.src.w > 0 ? &c.src : nullptr, &c.dst);
            // Textures rest blended (the copy took its mode with it): a kept stretched copy of an
            // opaque picture is made the next time it is drawn at this size.
            Sdl::SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
            return exact;
        }
        case Command::Kind::Geometry:
            if (c.rectangle && BlendRectangle(c, clip)) return true;
            if (c.texture) {
                Sdl::SetTextureColorMod(c.texture, 255, 255, 255);
                Sdl::SetTextureAlphaMod(c.texture, 255);
                Sdl::SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
            }
            Sdl::RenderGeometry(_renderer, c.texture, c.vertices.data(), static_cast<int>(c.vertices.size()),
                                c.indices.data(), static_cast<int>(c.indices.size()));
            return true;
    }
    return true;
}

bool SdlRenderer::BlendRectangle(const Command& c, const SDL_Rect& clip) {
    // SDL's software renderer draws such a shape as a filled rectangle, blended pixel by
    // pixel with its draw colour: each channel becomes (255 - a) * d / 255 + c * a / 255
    // (alpha: (255 - a) * d / 255 + a). The same sums are made here, four pixels at a time.
    if (SDL_BYTEORDER != SDL_LIL_ENDIAN || !_surface ||
        _surface->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(_surface) ||
        !ScaledCopies::Supports(_renderer))
        return false;
    const SDL_Rect area = Intersect(Intersect(CopyPlace(c), clip), SDL_Rect{0, 0, _surface->w, _surface->h});
    if (Empty(area)) return true;
    // What SDL has queued lands first.
    Sdl::RenderFlush(_renderer);
    const unsigned a = c.color.a, inva = 255 - a;
    // Per byte of a pixel (B, G, R, A in memory): the colour premultiplied, and alpha itself.
    const unsigned add[4] = {c.color.b * a / 255, c.color.g * a / 255, c.color.r * a / 255, a};
    auto* base = static_cast<Uint8*>(_surface->pixels);
    for (int y = area.y; y < area.y + area.h; ++y)
        BlendRow(base + static_cast<size_t>(y) * _surface->pitch + static_cast<size_t>(area.x) * 4, area.w,
                 inva, add);
    return true;
}

SDL_Rect SdlRenderer::CopySource(const Command& c) {
    SDL_Rect src = c.src;
    if (src.w <= 0) {
        src = {0, 0, 0, 0};
        Sdl::QueryTexture(c.texture, nullptr, nullptr, &src.w, &src.h);
    }
    return src;
}

SDL_Rect SdlRenderer::CopyPlace(const Command& c) {
    // SDL places a copy (and fills a rectangle) at its truncated corner and size.
    return {static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w),
            static_cast<int>(c.dst.h)};
}

SDL_Rect SdlRenderer::Touched(const Command& c) const {
    SDL_Rect r = c.bounds;
    if (c.kind != Command::Kind::Geometry || c.rectangle) r = Union(r, Intersect(CopyPlace(c), c.clip));
    return r;
}

bool SdlRenderer::DrawsAnyPart(const Command& c) const {
    switch (c.kind) {
        case Command::Kind::Fill:
            return true;
        case Command::Kind::Copy: {
            return _copies &&
                   _copies->DrawsAnyPart(_renderer, c.texture, CopySource(c), CopyPlace(c), c.clip);
        }
        case Command::Kind::Geometry: {
            // Triangles are filled pixel by pixel wherever the clip rectangle cuts them. But
            // SDL's software renderer copies two textured triangles that make an upright
            // rectangle, stretching the part the clip leaves.
            if (!c.texture) return true;
            const auto& v = c.vertices;
            auto at = [&](size_t i) -> const SDL_FPoint* {
                const int k = c.indices[i];
                return k >= 0 && static_cast<size_t>(k) < v.size() ? &v[static_cast<size_t>(k)].position
                                                                   : nullptr;
            };
            for (size_t i = 0; i + 2 < c.indices.size(); i += 3) {
                const SDL_FPoint *pp = at(i), *qq = at(i + 1), *rr = at(i + 2);
                if (!pp || !qq || !rr) return false;  // not triangles SDL draws: all of it or nothing
                const SDL_FPoint &p = *pp, &q = *qq, &r = *rr;
                const bool sharedX = p.x == q.x || q.x == r.x || r.x == p.x;
                const bool sharedY = p.y == q.y || q.y == r.y || r.y == p.y;
                if (sharedX && sharedY) return false;
            }
            return true;
        }
    }
    return false;
}

namespace {

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameFRect(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && SameColor(a.color, b.color) &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
}

}  // namespace

bool SdlRenderer::SameDrawing(const Command& a, const Command& b) {
    return a.kind == b.kind && a.tag == b.tag && SameColor(a.color, b.color) && SameFRect(a.dst, b.dst) &&
           SameRect(a.src, b.src) && SameRect(a.bounds, b.bounds) && SameRect(a.clip, b.clip) &&
           a.opaque == b.opaque && a.opaqueTexture == b.opaqueTexture && a.rectangle == b.rectangle &&
           a.indices == b.indices && a.vertices.size() == b.vertices.size() &&
           std::equal(a.vertices.begin(), a.vertices.end(), b.vertices.begin(), SameVertex);
}

size_t SdlRenderer::SameBeginning(const std::vector<const Command*>& drawings) const {
    size_t n = 0;
    while (n < drawings.size() && n < _lastDrawn.size() && SameDrawing(*drawings[n], _lastDrawn[n])) ++n;
    return n;
}

bool SdlRenderer::LayerFits() {
    if (!_surface || _surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(_surface) ||
        _surface->w != _outputW || _surface->h != _outputH)
        return false;
    if (_layer && (_layer->w != _surface->w || _layer->h != _surface->h ||
                   _layer->format->format != _surface->format->format))
        FreeLayer();
    return true;
}

void SdlRenderer::DropLayer() {
    _layerDrawings = 0;
}

void SdlRenderer::FreeLayer() {
    if (_layer) Sdl::FreeSurface(_layer);
    _layer = nullptr;
    _layerDrawings = 0;
}

size_t SdlRenderer::layerBytes() const {
    return _layer ? static_cast<size_t>(_layer->h) * static_cast<size_t>(_layer->pitch) : 0;
}

void SdlRenderer::CopyPixels(SDL_Surface* from, SDL_Surface* to, const SDL_Rect& area) {
    const size_t bytes = static_cast<size_t>(area.w) * 4;
    for (int y = area.y; y < area.y + area.h; ++y)
        std::memcpy(
            static_cast<Uint8*>(to->pixels) + static_cast<size_t>(y) * to->pitch + area.x * 4,
            static_cast<const Uint8*>(from->pixels) + static_cast<size_t>(y) * from->pitch + area.x * 4,
            bytes);
}

bool SdlRenderer::KeepLayer(size_t drawings) {
    if (!_layer)
        _layer = Sdl::CreateRGBSurfaceWithFormat(0, _surface->w, _surface->h, 32, _surface->format->format);
    if (!_layer) {
        _layerDrawings = 0;
        return false;
    }
    // What SDL has queued lands first.
    Sdl::RenderFlush(_renderer);
    CopyPixels(_surface, _layer, {0, 0, _surface->w, _surface->h});
    _layerDrawings = drawings;
    return true;
}

bool SdlRenderer::ChangedAreas(const std::vector<const Command*>& drawings,
                               std::vector<SDL_Rect>& areas) const {
    // A drawing is known by its texture's number, colour and place; the same drawing in the
    // last frame, found in the same order, leaves its pixels as they are.
    auto keyOf = [](const Command& c) {
        uint64_t h = static_cast<uint64_t>(c.kind) * 0x9E3779B97F4A7C15ull ^ c.tag;
        for (int v : {c.bounds.x, c.bounds.y, c.bounds.w, c.bounds.h, c.clip.x, c.clip.y, c.clip.w, c.clip.h})
            h = (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ull;
        h = (h ^ (static_cast<uint64_t>(c.color.r) << 24 | static_cast<uint64_t>(c.color.g) << 16 |
                  static_cast<uint64_t>(c.color.b) << 8 | c.color.a)) *
            0x100000001B3ull;
        return h;
    };
    // The last frame's drawings by key, each key's in their order.
    std::vector<std::pair<uint64_t, size_t>> last;
    last.reserve(_lastDrawn.size());
    for (size_t j = 0; j < _lastDrawn.size(); ++j) last.emplace_back(keyOf(_lastDrawn[j]), j);
    std::sort(last.begin(), last.end());
    const SDL_Rect output{0, 0, _outputW, _outputH};
    const double wholeArea = kWholeShare * static_cast<double>(Area(output));
    // Adds an area; false once the frame is better drawn whole.
    auto add = [&](const SDL_Rect& r) {
        AddArea(areas, r);
        if (areas.size() > kMaxChangedAreas) return false;
        long pixels = 0;
        for (const SDL_Rect& a : areas) pixels += Area(Intersect(a, output));
        return static_cast<double>(pixels) <= wholeArea;
    };
    std::vector<char> kept(_lastDrawn.size(), 0);
    size_t next = 0;  // drawings of the last frame before this are passed
    for (const Command* c : drawings) {
        bool found = false;
        const uint64_t key = keyOf(*c);
        for (auto it = std::lower_bound(last.begin(), last.end(), std::pair<uint64_t, size_t>{key, next});
             it != last.end() && it->first == key; ++it) {
            const size_t j = it->second;
            if (kept[j]) continue;
            if (j - next > kMatchAhead) break;
            if (!SameDrawing(*c, _lastDrawn[j])) continue;
            kept[j] = 1;
            next = j + 1;
            found = true;
            break;
        }
        if (!found && !add(Touched(*c))) return false;
    }
    for (size_t j = 0; j < _lastDrawn.size(); ++j)
        if (!kept[j] && !add(Touched(_lastDrawn[j]))) return false;
    // A drawing that cannot be drawn in part is drawn whole wherever any of it is drawn.
    std::vector<const Command*> wholeOnly;
    for (const Command* c : drawings)
        if (!DrawsAnyPart(*c)) wholeOnly.push_back(c);
    for (bool grew = true; grew;) {
        grew = false;
        for (const Command* c : wholeOnly) {
            const SDL_Rect t = Touched(*c);
            for (const SDL_Rect& a : areas)
                if (Overlap(a, t) && !Contains(a, t)) {
                    if (!add(t)) return false;
                    grew = true;
                    break;
                }
        }
    }
    for (SDL_Rect& a : areas) a = Intersect(a, output);
    std::erase_if(areas, Empty);
    return true;
}

void SdlRenderer::EndFrame() {
    if (!_images.FinishPages()) {
        // A page read for it on a worker could not be used: recorded again, its pictures
        // come the way they would have come without workers.
        _frameCommands.clear();
        _recordAgain = true;
        return;
    }
    ++_frame;
    const size_t n = _frameCommands.size();
    _stats = {};
    _stats.recorded = static_cast<int>(n);
    // What the last opaque picture over the view hides is not drawn.
    std::vector<char> visible(n, 1);
    for (size_t k = n; k-- > 0;) {
        const Command& cover = _frameCommands[k];
        if (!cover.opaqueCover) continue;
        SDL_Rect area = Intersect(cover.bounds, cover.clip);
        for (size_t i = 0; i < k; ++i) {
            const SDL_Rect& b = _frameCommands[i].bounds;
            SDL_Rect in = Intersect(b, area);
            if (!Empty(in) && in.x == b.x && in.y == b.y && in.w == b.w && in.h == b.h) {
                visible[i] = 0;
                ++_stats.hidden;
            }
        }
        break;
    }
    if (_renderer) {
        std::vector<const Command*> drawings;
        drawings.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            if (!visible[i]) continue;
            Command& c = _frameCommands[i];
            if (c.texture) c.tag = ScaledCopies::TagOf(c.texture);
            drawings.push_back(&c);
        }
        const SDL_Rect output{0, 0, _outputW, _outputH};
        std::vector<SDL_Rect> areas;
        const bool changesOnly = redrawsChangesOnly() && _lastDrawnValid && _surface->w == _outputW &&
                                 _surface->h == _outputH && ChangedAreas(drawings, areas);
        if (!changesOnly) areas.assign(1, output);
        // The kept layer holds the pixels of the last frame's first drawings, drawn whole: a
        // frame beginning with the same drawings starts from its pixels where it draws. A
        // frame drawn whole keeps a new one under its first changed drawing, when what lies
        // under it would take more than copying the output to draw (a popup scaling in over
        // the garden, its dim fading in).
        const size_t same = _lastDrawnValid && redrawsChangesOnly() ? SameBeginning(drawings) : 0;
        const bool layerFits = LayerFits();
        if (!layerFits || _layerDrawings > same) DropLayer();
        const size_t from = _layerDrawings;
        size_t keepAt = 0;
        if (!changesOnly && same > from && same < drawings.size() && layerFits) {
            double under = 0;
            for (size_t k = 0; k < same; ++k)
                if (drawings[k]->kind != Command::Kind::Fill)
                    under += static_cast<double>(Area(Touched(*drawings[k])));
            if (under >= kLayerWorth * static_cast<double>(Area(output))) keepAt = same;
        }
        _stats.whole = !changesOnly;
        _stats.fromLayer = static_cast<int>(from);
        _stats.rects = changesOnly ? static_cast<int>(areas.size()) : 0;
        for (const SDL_Rect& a : areas) _stats.pixels += Area(a);
        // Where each texture is drawn for the last time, when textures go as soon as drawn.
        std::unordered_map<SDL_Texture*, size_t> lastDraw;
        if (_releaseAfterLastDraw)
            for (size_t k = 0; k < drawings.size(); ++k)
                if (drawings[k]->texture) lastDraw[drawings[k]->texture] = k;
        bool exact = true;
        const uint64_t ownBefore = _blit.drawn();
        for (const SDL_Rect& a : areas) {
            if (from > 0) {
                Sdl::RenderFlush(_renderer);
                CopyPixels(_layer, _surface, a);
            }
            for (size_t k = from; k < drawings.size(); ++k) {
                if (k == keepAt && keepAt > 0) KeepLayer(keepAt);
                const Command& c = *drawings[k];
                const SDL_Rect clip = changesOnly ? Intersect(c.clip, a) : c.clip;
                if (changesOnly && (Empty(clip) || !Overlap(Touched(c), a))) continue;
                if (!_images.ReadBeforeDraw(c.texture)) {
                    // Its page could not be read that way: the frame is recorded and drawn again
                    // with the page read the usual way.
                    Sdl::RenderSetClipRect(_renderer, nullptr);
                    _frameCommands.clear();
                    _lastDrawn.clear();
                    _lastDrawnValid = false;
                    _recordAgain = true;
                    return;
                }
                Sdl::RenderSetClipRect(_renderer, &clip);
                exact = Replay(c, clip, changesOnly ? &a : nullptr) && exact;
                ++_stats.drawn;
                if (_releaseAfterLastDraw && c.texture && lastDraw[c.texture] == k)
                    _images.ReleaseTextureNow(c.texture);
            }
        }
        Sdl::RenderSetClipRect(_renderer, nullptr);
        _stats.own = static_cast<int>(_blit.drawn() - ownBefore);
        // What the surface now shows, for the next frame to compare with; a part that may not
        // match the whole drawing has the next frame drawn whole.
        _lastDrawn.clear();
        if (redrawsChangesOnly()) {
            _lastDrawn.reserve(drawings.size());
            for (size_t i = 0; i < n; ++i)
                if (visible[i]) _lastDrawn.push_back(std::move(_frameCommands[i]));
        }
        _lastDrawnValid = exact && redrawsChangesOnly();
        // A frame that drew little makes the layer's memory ready (SDL clears it, so its
        // pages are touched now).
        if (!_layer && _lastDrawnValid && layerFits && _stats.pixels <= Area(output) / 8)
            _layer =
                Sdl::CreateRGBSurfaceWithFormat(0, _surface->w, _surface->h, 32, _surface->format->format);
    }
    _frameCommands.clear();

    if (_copies) _copies->EndFrame();
    _images.EndFrame();
    // Texts not drawn for a while are dropped; they come back on demand.
    if (_frame % 60 == 0 || _texts.size() > 1024) {
        for (auto it = _texts.begin(); it != _texts.end();) {
            if (_frame - it->second.lastUse > 120 || _texts.size() > 1024) {
                if (it->second.texture) Sdl::DestroyTexture(it->second.texture);
                it = _texts.erase(it);
            } else {
                ++it;
            }
        }
        std::erase_if(_textSizes, [&](const auto& t) { return _frame - t.second.frame > 2; });
    }
}

void SdlRenderer::ReleaseCachedPixels() {
    FreeLayer();
    _blit.Release();
    _lastDrawnValid = false;
    _lastDrawn.clear();
    _images.ReleasePixels();
    for (auto& [key, t] : _texts)
        if (t.texture) Sdl::DestroyTexture(t.texture);
    _texts.clear();
    _textSizes.clear();
}

void SdlRenderer::Submit(SDL_Texture* texture, SDL_Rect area, bool opaque, std::span<const Vertex> vertices,
                         std::span<const int> indices, const Color* overrideColor) {
    Command c;
    c.texture = texture;
    c.clip = _viewport;
    c.vertices.reserve(vertices.size());
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vertex& in : vertices) {
        Vector2 p = DesignToOutput(in.position);
        Color col = in.color;
        if (overrideColor)
            col = {overrideColor->r, overrideColor->g, overrideColor->b, overrideColor->a * in.color.a};
        c.vertices.push_back({{p.x, p.y},
                              {Channel(col.r), Channel(col.g), Channel(col.b), Channel(col.a)},
                              {in.uv.x, in.uv.y}});
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    if (!(x1 >= x0) || !(y1 >= y0)) return;
    if (IsUnrotatedRectangles(c.vertices, indices))
        for (SDL_Vertex& v : c.vertices) v.position = {PixelEdge(v.position.x), PixelEdge(v.position.y)};
    c.bounds = BoundsOf(x0, y0, x1, y1);
    if (!texture && c.vertices.size() == 4 && indices.size() == 6) {
        // One rectangle of one colour (SDL's software renderer fills it as a rectangle).
        static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
        const auto& v = c.vertices;
        const SDL_FPoint &tl = v[0].position, &tr = v[1].position, &br = v[2].position, &bl = v[3].position;
        c.rectangle = std::equal(indices.begin(), indices.end(), kQuad) && tl.y == tr.y && tr.x == br.x &&
                      br.y == bl.y && bl.x == tl.x && tl.x < tr.x && tl.y < bl.y && tl.x == PixelEdge(tl.x) &&
                      tl.y == PixelEdge(tl.y) && br.x == PixelEdge(br.x) && br.y == PixelEdge(br.y) &&
                      SameColor(v[0].color, v[1].color) && SameColor(v[0].color, v[2].color) &&
                      SameColor(v[0].color, v[3].color);
        if (c.rectangle) {
            c.color = v[0].color;
            c.dst = {tl.x, tl.y, br.x - tl.x, br.y - tl.y};
        }
    }
    // Unrotated rectangles of a picture in one colour each are copies (a nine-slice is nine),
    // taking the part of the texture SDL's software renderer would take for them.
    int texW = 0, texH = 0;
    if (texture && Sdl::QueryTexture(texture, nullptr, nullptr, &texW, &texH) != 0) texture = nullptr;
    if (texture && area.w <= 0) area = {0, 0, texW, texH};
    const int tw = area.w, th = area.h;
    if (texture && indices.size() % 6 == 0) {
        const auto& v = c.vertices;
        auto in01 = [](float u) { return u >= 0.0f && u <= 1.0f; };
        std::vector<Command> copies;
        bool allQuads = true;
        for (size_t i = 0; i < indices.size() && allQuads; i += 6) {
            int b = indices[i];
            const int want[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            if (b < 0 || static_cast<size_t>(b) + 3 >= v.size() ||
                !std::equal(want, want + 6, indices.begin() + i)) {
                allQuads = false;
                break;
            }
            const SDL_Vertex &tl = v[b], &tr = v[b + 1], &br = v[b + 2], &bl = v[b + 3];
            bool rect = tl.position.y == tr.position.y && tr.position.x == br.position.x &&
                        br.position.y == bl.position.y && bl.position.x == tl.position.x &&
                        tl.position.x < tr.position.x && tl.position.y < bl.position.y;
            bool uvRect = tl.tex_coord.y == tr.tex_coord.y && tr.tex_coord.x == br.tex_coord.x &&
                          br.tex_coord.y == bl.tex_coord.y && bl.tex_coord.x == tl.tex_coord.x &&
                          tl.tex_coord.x < br.tex_coord.x && tl.tex_coord.y < br.tex_coord.y &&
                          in01(tl.tex_coord.x) && in01(br.tex_coord.x) && in01(tl.tex_coord.y) &&
                          in01(br.tex_coord.y);
            if (!rect || !uvRect || !SameColor(tl.color, tr.color) || !SameColor(tl.color, br.color) ||
                !SameColor(tl.color, bl.color)) {
                allQuads = false;
                break;
            }
            Command q;
            q.kind = Command::Kind::Copy;
            q.texture = texture;
            q.clip = c.clip;
            q.color = tl.color;
            q.opaqueTexture = opaque;
            // The copy lands on whole pixels from its snapped edges, so pieces that meet
            // between pixels (the slices of a sliced picture, a popup scaling in) leave no gap.
            const float left = PixelEdge(tl.position.x), top = PixelEdge(tl.position.y);
            const float right = PixelEdge(br.position.x), bottom = PixelEdge(br.position.y);
            if (right <= left || bottom <= top) continue;  // thinner than a pixel: nothing drawn
            q.dst = {left, top, right - left, bottom - top};
            q.bounds = BoundsOf(tl.position.x, tl.position.y, br.position.x, br.position.y);
            bool whole =
                tl.tex_coord.x == 0 && tl.tex_coord.y == 0 && br.tex_coord.x == 1 && br.tex_coord.y == 1;
            if (!whole) {
                int sx = static_cast<int>(tl.tex_coord.x * static_cast<float>(tw));
                int sy = static_cast<int>(tl.tex_coord.y * static_cast<float>(th));
                q.src.w = static_cast<int>(br.tex_coord.x * static_cast<float>(tw) - static_cast<float>(sx));
                q.src.h = static_cast<int>(br.tex_coord.y * static_cast<float>(th) - static_cast<float>(sy));
                q.src.x = area.x + sx;
                q.src.y = area.y + sy;
                if (q.src.w <= 0 || q.src.h <= 0) continue;  // nothing of the texture: nothing drawn
            } else if (area.w != texW || area.h != texH) {
                q.src = area;
            }
            q.opaque = opaque && q.color.r == 255 && q.color.g == 255 && q.color.b == 255 && q.color.a == 255;
            q.opaqueCover = whole && opaque && q.color.a == 255 && q.dst.x <= _viewport.x &&
                            q.dst.y <= _viewport.y && q.dst.x + q.dst.w >= _viewport.x + _viewport.w &&
                            q.dst.y + q.dst.h >= _viewport.y + _viewport.h;
            copies.push_back(std::move(q));
        }
        if (allQuads) {
            for (Command& q : copies) Record(std::move(q));
            return;
        }
    }
    c.kind = Command::Kind::Geometry;
    c.indices.assign(indices.begin(), indices.end());
    if (texture && (area.w != texW || area.h != texH)) {
        // The picture is part of a larger texture: its coordinates become the texture's.
        for (SDL_Vertex& v : c.vertices) {
            v.tex_coord.x = (static_cast<float>(area.x) + v.tex_coord.x * static_cast<float>(area.w)) / texW;
            v.tex_coord.y = (static_cast<float>(area.y) + v.tex_coord.y * static_cast<float>(area.h)) / texH;
        }
    }
    Record(std::move(c));
}

void SdlRenderer::DrawTriangles(const Sprite& sprite, Vector2 spriteScreenSize,
                                std::span<const Vertex> vertices, std::span<const int> indices) {
    if (vertices.empty() || indices.empty()) return;
    if (!sprite) {
        if (_hidden) return;
        Submit(nullptr, {}, false, vertices, indices, nullptr);
        return;
    }
    int w = std::max(1, static_cast<int>(std::ceil(spriteScreenSize.x * _scale)));
    int h = std::max(1, static_cast<int>(std::ceil(spriteScreenSize.y * _scale)));
    if (_hidden) {
        _images.Reserve(sprite.path(), w, h);
        return;
    }
    ImageCache::Picture pic = _images.Lookup(sprite.path(), w, h);
    if (!pic.texture) {
        Submit(nullptr, {}, false, vertices, indices, &kMissing);
        return;
    }
    Submit(pic.texture, pic.area, pic.opaque, vertices, indices, nullptr);
}

void SdlRenderer::DrawText(const TextRun& run) {
    if (_hidden || run.utf8.empty() || run.fontSize <= 0) return;
    // Rasterize at the size the run appears in the output, so text stays crisp when scaled.
    float unitsToOutput = run.xAxis.magnitude() * _scale;
    int px = std::clamp(static_cast<int>(std::lround(run.fontSize * unitsToOutput)), 1, 512);

    // Rasters are kept by font, text and size; the text's sizes by font and text.
    const std::string text = run.font.name() + '\x1f' + run.utf8;
    auto keyAt = [&](int size) { return text + '\x1f' + std::to_string(size); };
    int rasterPx = px;
    const bool changing = SizeChanging(text, px);
    auto it = _texts.find(keyAt(px));
    if (it == _texts.end() && changing) {
        // Its size changes from frame to frame (a popup scaling in): a raster it has at a size
        // a little larger (or a little smaller) is drawn stretched, and one a quarter larger
        // is made when there is none, rather than a raster at every size it passes. Once its
        // size holds, it is rasterized at that size.
        const int up = std::min(512, px * 5 / 4), down = std::max(1, px * 100 / 115);
        rasterPx = up;
        for (int size = px + 1; size <= up; ++size)
            if (auto at = _texts.find(keyAt(size)); at != _texts.end()) {
                rasterPx = size;
                it = at;
                break;
            }
        for (int size = px - 1; it == _texts.end() && size >= down; --size)
            if (auto at = _texts.find(keyAt(size)); at != _texts.end()) {
                rasterPx = size;
                it = at;
            }
        _drawAgainSoon = true;
    }
    const float rasterPerUnit = static_cast<float>(rasterPx) / static_cast<float>(run.fontSize);
    if (it == _texts.end()) {
        CachedText ct;
        if (SDL_Surface* s = _renderer ? _fonts.Render(run.font, rasterPx, run.utf8) : nullptr) {
            ct.texture = SoftwareBlit::CreateTextureFromSurface(_renderer, s);
            ct.w = s->w;
            ct.h = s->h;
            Sdl::FreeSurface(s);
            ++_textRasterizations;
        }
        if (!_renderer) return;
        it = _texts.emplace(keyAt(rasterPx), ct).first;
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
    Submit(ct.texture, {}, false, v, idx, nullptr);
}

bool SdlRenderer::SizeChanging(const std::string& text, int px) {
    TextSizes& t = _textSizes[text];
    if (t.frame != _frame) {
        if (t.frame + 1 == _frame)
            t.last.swap(t.now);
        else
            t.last.clear();
        t.now.clear();
        t.frame = _frame;
    }
    if (std::find(t.now.begin(), t.now.end(), px) == t.now.end()) t.now.push_back(px);
    return !t.last.empty() && std::find(t.last.begin(), t.last.end(), px) == t.last.end();
}

float SdlRenderer::MeasureWidth(const Font& font, int size, std::string_view utf8) {
    if (!_fonts.HasFonts(font)) return EstimateTextMeasurer().MeasureWidth(font, size, utf8);
    // Labels that change (a counter, a countdown) are laid out again every frame with the
    // same few strings: their widths are kept rather than shaped again.
    std::string key = font.name();
    key += '\x1f';
    key += std::to_string(size);
    key += '\x1f';
    key.append(utf8);
    if (auto it = _widths.find(key); it != _widths.end()) return it->second;
    const float width = _fonts.Measure(font, size, utf8);
    if (_widths.size() >= kMaxKeptWidths) _widths.clear();
    _widths.emplace(std::move(key), width);
    return width;
}

bool SdlRenderer::GuessAdvances(const Font& font, int size, std::u32string_view text,
                                std::vector<float>& out) {
    if (!_fonts.HasFonts(font)) return EstimateTextMeasurer().GuessAdvances(font, size, text, out);
    return _fonts.Advances(font, size, text, out);
}

FontMetrics SdlRenderer::Metrics(const Font& font, int size) {
    return _fonts.Metrics(font, size);
}

}  // namespace Velqua::Engine::Backend
