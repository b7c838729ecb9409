#include "backends/common/SoftwareBlit.h"

#include <algorithm>
#include <cstring>

#include "backends/common/SdlLibrary.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Velqua::Engine::Backend {

namespace {

bool PictureFormat(Uint32 f) {
    return f == SDL_PIXELFORMAT_ABGR8888 || f == SDL_PIXELFORMAT_ARGB8888;
}

bool OutputFormat(Uint32 f) {
    return f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888;
}

bool NoMod(SDL_Color m) {
    return m.r == 255 && m.g == 255 && m.b == 255 && m.a == 255;
}

// What SDL does with a pixel, by the blitter it picks. Pixels are taken in the output's
// order (B, G, R, then A or the unused byte X in memory); a source in RGBA order has its R and
// B swapped first.
enum class Kind : uint8_t {
    // No blending, no mod: the source as it is; an RGB888 output keeps its X under a source in
    // RGBA order and has it cleared under one in its own order.
    Replace,
    // Blended, no mod, from RGBA order: c = a = 255 ? s : a = 0 ? d : ((s - d) * a >> 8) + d,
    // and X or alpha a = 255 ? 255 : a = 0 ? da : a + (da * (255 - a) >> 8).
    BlendRgba,
    // Blended, no mod, from the output's order: a = 0 ? d : a = 255 ? s :
    // (s * a >> 8) + (d * (255 - a) >> 8), the alpha byte taking s's as 255.
    BlendSame,
    // With a colour or alpha mod: each byte times its mod / 255 (alpha by the alpha mod), then
    // blended: c = s * a / 255 + (255 - a) * d / 255, alpha a + (255 - a) * da / 255 (RGB888:
    // X 0); not blended, the modulated source (RGB888: X 0).
    Modulated,
};

Kind KindOf(Uint32 srcFormat, SDL_BlendMode mode, SDL_Color mod) {
    if (!NoMod(mod)) return Kind::Modulated;
    if (mode == SDL_BLENDMODE_NONE) return Kind::Replace;
    return srcFormat == SDL_PIXELFORMAT_ABGR8888 ? Kind::BlendRgba : Kind::BlendSame;
}

inline Uint32 SwapRB(Uint32 p) {
    return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}

// x / 255 for x <= 255 * 255, without a division.
inline unsigned Div255(unsigned x) {
    return (x + 1 + (x >> 8)) >> 8;
}

inline unsigned Byte(Uint32 p, int k) {
    return (p >> (8 * k)) & 0xFFu;
}

// One pixel. s in the output's order; x: the output has an unused byte instead of alpha.
Uint32 Pixel(Kind kind, Uint32 s, Uint32 d, bool x, bool swapped, bool blend, const unsigned mod[4]) {
    Uint32 out = 0;
    switch (kind) {
        case Kind::Replace:
            return x ? (s & 0x00FFFFFFu) | (swapped ? d & 0xFF000000u : 0) : s;
        case Kind::BlendRgba: {
            const unsigned a = s >> 24;
            if (a == 255) return s;
            if (a == 0) return d;
            for (int k = 0; k < 3; ++k) out |= ((Byte(s, k) * a + Byte(d, k) * (256 - a)) >> 8) << (8 * k);
            return out | (a + ((Byte(d, 3) * (255 - a)) >> 8)) << 24;
        }
        case Kind::BlendSame: {
            const unsigned a = s >> 24;
            if (a == 255) return s;
            if (a == 0) return d;
            for (int k = 0; k < 3; ++k)
                out |= (((Byte(s, k) * a) >> 8) + ((Byte(d, k) * (255 - a)) >> 8)) << (8 * k);
            return out | (((a * 255) >> 8) + ((Byte(d, 3) * (255 - a)) >> 8)) << 24;
        }
        case Kind::Modulated: {
            unsigned t[4];
            for (int k = 0; k < 4; ++k) t[k] = Div255(Byte(s, k) * mod[k]);
            if (!blend) {
                for (int k = 0; k < 4; ++k) out |= t[k] << (8 * k);
                return x ? out & 0x00FFFFFFu : out;
            }
            const unsigned a = t[3];
            for (int k = 0; k < 3; ++k) out |= (Div255(t[k] * a) + Div255((255 - a) * Byte(d, k))) << (8 * k);
            return x ? out : out | (a + Div255((255 - a) * Byte(d, 3))) << 24;
        }
    }
    return out;
}

#if defined(__SSE2__)
// Four pixels at a time: the same sums in 16-bit lanes (no sum passes 65,280).
struct Lanes {
    __m128i zero = _mm_setzero_si128();
    __m128i alphaLane = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    __m128i lowByte = _mm_set1_epi16(0xFF);
    __m128i one = _mm_set1_epi16(1);
    __m128i n256 = _mm_set1_epi16(256);
    __m128i mod;  // per byte of a pixel, twice

    // The alpha of each pixel of a pair in all four of its lanes.
    static __m128i Alpha(__m128i v) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    }
    __m128i Div(__m128i v) const {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
    }
    __m128i Pick(__m128i mask, __m128i a, __m128i b) const {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    }
    // A pair of pixels (s, d in 16-bit lanes).
    __m128i BlendRgba(__m128i s, __m128i d) const {
        const __m128i a = Alpha(s);
        const __m128i c = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(n256, a))), 8);
        const __m128i al = _mm_add_epi16(a, _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(lowByte, a)), 8));
        return Pick(alphaLane, al, c);
    }
    __m128i BlendSame(__m128i s, __m128i d) const {
        const __m128i a = Alpha(s);
        const __m128i ms = _mm_or_si128(a, _mm_and_si128(alphaLane, lowByte));
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, ms), 8),
                             _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(lowByte, a)), 8));
    }
    __m128i Modulated(__m128i s, __m128i d, bool blend) const {
        const __m128i t = Div(_mm_mullo_epi16(s, mod));
        if (!blend) return t;
        const __m128i a = Alpha(t);
        const __m128i pre = Div(_mm_mullo_epi16(t, _mm_or_si128(a, _mm_and_si128(alphaLane, lowByte))));
        return _mm_add_epi16(pre, Div(_mm_mullo_epi16(d, _mm_sub_epi16(lowByte, a))));
    }
};
#endif

}  // namespace

bool SoftwareBlit::IsSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return renderer && Sdl::GetRendererInfo(renderer, &info) == 0 && info.name &&
           std::strcmp(info.name, "software") == 0;
}

bool SoftwareBlit::Handles(Uint32 srcFormat, Uint32 dstFormat, SDL_BlendMode mode) {
    return SDL_BYTEORDER == SDL_LIL_ENDIAN && PictureFormat(srcFormat) && OutputFormat(dstFormat) &&
           (mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_NONE);
}

void SoftwareBlit::Rows(const Uint8* src, int srcPitch, Uint32 srcFormat, Uint8* dst, int dstPitch,
                        Uint32 dstFormat, int w, int h, SDL_BlendMode mode, SDL_Color mod) {
    const Kind kind = KindOf(srcFormat, mode, mod);
    const bool swap = srcFormat == SDL_PIXELFORMAT_ABGR8888;
    const bool x = dstFormat == SDL_PIXELFORMAT_RGB888;
    const bool blend = mode == SDL_BLENDMODE_BLEND;
    const unsigned mods[4] = {mod.b, mod.g, mod.r, mod.a};
    if (kind == Kind::Replace && !swap && !x) {
        for (int y = 0; y < h; ++y)
            std::memcpy(dst + static_cast<size_t>(y) * dstPitch, src + static_cast<size_t>(y) * srcPitch,
                        static_cast<size_t>(w) * 4);
        return;
    }
#if defined(__SSE2__)
    Lanes l;
    l.mod =
        _mm_setr_epi16(static_cast<short>(mods[0]), static_cast<short>(mods[1]), static_cast<short>(mods[2]),
                       static_cast<short>(mods[3]), static_cast<short>(mods[0]), static_cast<short>(mods[1]),
                       static_cast<short>(mods[2]), static_cast<short>(mods[3]));
    const __m128i rb = _mm_set1_epi32(0xFF);
    const __m128i ga = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i full = _mm_set1_epi32(255);
#endif
    for (int y = 0; y < h; ++y) {
        const auto* sp = reinterpret_cast<const Uint32*>(src + static_cast<size_t>(y) * srcPitch);
        auto* dp = reinterpret_cast<Uint32*>(dst + static_cast<size_t>(y) * dstPitch);
        int i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= w; i += 4) {
            __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp + i));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + i));
            if (swap)
                s = _mm_or_si128(_mm_and_si128(s, ga),
                                 _mm_or_si128(_mm_and_si128(_mm_srli_epi32(s, 16), rb),
                                              _mm_slli_epi32(_mm_and_si128(s, rb), 16)));
            __m128i out;
            if (kind == Kind::Replace) {
                out = !x ? s : swap ? l.Pick(top, d, s) : _mm_andnot_si128(top, s);
            } else {
                const __m128i slo = _mm_unpacklo_epi8(s, l.zero), shi = _mm_unpackhi_epi8(s, l.zero);
                const __m128i dlo = _mm_unpacklo_epi8(d, l.zero), dhi = _mm_unpackhi_epi8(d, l.zero);
                if (kind == Kind::Modulated) {
                    // Clear pixels blended leave the output's pixels (a text's space around
                    // its glyphs); an RGB888 output has its X cleared.
                    if (blend && !x &&
                        _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), l.zero)) == 0xFFFF)
                        continue;
                    out = _mm_packus_epi16(l.Modulated(slo, dlo, blend), l.Modulated(shi, dhi, blend));
                    if (x) out = _mm_andnot_si128(top, out);
                } else {
                    // Clear pixels leave the output as it is, opaque ones replace it: most of a
                    // picture is one or the other, four pixels at a time.
                    const __m128i a = _mm_srli_epi32(s, 24);
                    const __m128i opaque = _mm_cmpeq_epi32(a, full), clear = _mm_cmpeq_epi32(a, l.zero);
                    if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
                    if (_mm_movemask_epi8(opaque) == 0xFFFF) {
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + i), s);
                        continue;
                    }
                    out = kind == Kind::BlendRgba
                              ? _mm_packus_epi16(l.BlendRgba(slo, dlo), l.BlendRgba(shi, dhi))
                              : _mm_packus_epi16(l.BlendSame(slo, dlo), l.BlendSame(shi, dhi));
                    out = l.Pick(clear, d, l.Pick(opaque, s, out));
                }
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + i), out);
        }
#endif
        for (; i < w; ++i) {
            Uint32 s = sp[i];
            if (swap) s = SwapRB(s);
            dp[i] = Pixel(kind, s, dp[i], x, swap, blend, mods);
        }
    }
}

SDL_Texture* SoftwareBlit::CreateTexture(SDL_Renderer* renderer, Uint32 format, int w, int h) {
    return Sdl::CreateTexture(renderer, format,
                              IsSoftware(renderer) && PictureFormat(format) ? SDL_TEXTUREACCESS_STREAMING
                                                                            : SDL_TEXTUREACCESS_STATIC,
                              w, h);
}

SDL_Texture* SoftwareBlit::CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (!renderer || !surface) return nullptr;
    const Uint32 format = surface->format->format;
    SDL_Texture* texture = nullptr;
    if (PictureFormat(format) && !Sdl::HasColorKey(surface) && !SDL_MUSTLOCK(surface)) {
        texture = CreateTexture(renderer, format, surface->w, surface->h);
        if (texture && Sdl::UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) != 0) {
            Sdl::DestroyTexture(texture);
            texture = nullptr;
        }
    }
    if (!texture) texture = Sdl::CreateTextureFromSurface(renderer, surface);
    if (texture) Sdl::SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

namespace {

// A texture's pixels while it is locked.
struct Locked {
    SDL_Texture* texture = nullptr;
    void* pixels = nullptr;
    int pitch = 0, w = 0, h = 0;
    Uint32 format = 0;
    explicit Locked(SDL_Texture* t) {
        int access = 0;
        if (!t || Sdl::QueryTexture(t, &format, &access, &w, &h) != 0 ||
            access != SDL_TEXTUREACCESS_STREAMING || !PictureFormat(format) ||
            Sdl::LockTexture(t, nullptr, &pixels, &pitch) != 0)
            return;
        texture = t;
    }
    ~Locked() {
        if (texture) Sdl::UnlockTexture(texture);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    explicit operator bool() const { return texture != nullptr; }
    SDL_Surface* Surface() const {
        return Sdl::CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, format);
    }
};

bool Inside(const SDL_Rect& r, int w, int h) {
    return r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= w && r.y + r.h <= h;
}

}  // namespace

namespace {

// SDL's linear stretch mixes two rows and two columns with weights that add up to one, exactly:
// a picture whose rows are all the same (the middle and the sides of a sliced panel) stretches
// to one row repeated, and one whose rows are each of one colour (its top and bottom, a
// gradient) to rows of one colour. Only a row or a column is stretched then.
enum class Shape : uint8_t { Any, SameRows, PlainRows };

Shape ShapeOf(const Uint8* first, int pitch, int w, int h) {
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    bool same = true;
    for (int y = 1; y < h && same; ++y)
        same = std::memcmp(first, first + static_cast<size_t>(y) * pitch, rowBytes) == 0;
    if (same) return Shape::SameRows;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(first + static_cast<size_t>(y) * pitch);
        for (int x = 1; x < w; ++x)
            if (row[x] != row[0]) return Shape::Any;
    }
    return Shape::PlainRows;
}

// The stretch of the part src: all of it (Any), its first row (SameRows), or the colour of each
// of its rows, one a pixel (PlainRows, outPitch apart).
bool StretchPart(const Uint8* pixels, int pitch, int w, int h, Uint32 format, const SDL_Rect& src,
                 Shape shape, Uint32* out, int outW, int outH, int outPitch) {
    const Uint8* first = pixels + static_cast<size_t>(src.y) * pitch + static_cast<size_t>(src.x) * 4;
    std::vector<Uint32> column;
    SDL_Surface* a = nullptr;
    SDL_Rect part = src;
    if (shape == Shape::PlainRows) {
        // The first column, twice over (SDL reads past the edge of a picture one pixel wide).
        column.resize(static_cast<size_t>(src.h) * 2);
        for (int y = 0; y < src.h; ++y)
            column[2 * static_cast<size_t>(y)] = column[2 * static_cast<size_t>(y) + 1] =
                *reinterpret_cast<const Uint32*>(first + static_cast<size_t>(y) * pitch);
        a = Sdl::CreateRGBSurfaceWithFormatFrom(column.data(), 2, src.h, 32, 8, format);
        part = {0, 0, 2, src.h};
    } else {
        a = Sdl::CreateRGBSurfaceWithFormatFrom(const_cast<Uint8*>(pixels), w, h, 32, pitch, format);
        if (shape == Shape::SameRows) part.h = 1;
    }
    SDL_Surface* b = Sdl::CreateRGBSurfaceWithFormatFrom(
        out, shape == Shape::PlainRows ? 1 : outW, shape == Shape::SameRows ? 1 : outH, 32, outPitch, format);
    const bool ok = a && b && Sdl::SoftStretchLinear(a, &part, b, nullptr) == 0;
    if (a) Sdl::FreeSurface(a);
    if (b) Sdl::FreeSurface(b);
    return ok;
}

}  // namespace

bool SoftwareBlit::Stretch(const Uint8* pixels, int pitch, int w, int h, Uint32 format, const SDL_Rect& src,
                           Uint32* out, int outW, int outH, int outPitch) {
    if (!Inside(src, w, h) || outW <= 0 || outH <= 0) return false;
    const Shape shape = ShapeOf(pixels + static_cast<size_t>(src.y) * pitch + static_cast<size_t>(src.x) * 4,
                                pitch, src.w, src.h);
    if (!StretchPart(pixels, pitch, w, h, format, src, shape, out, outW, outH, outPitch)) return false;
    auto* base = reinterpret_cast<Uint8*>(out);
    for (int y = 0; y < outH && shape != Shape::Any; ++y) {
        auto* row = reinterpret_cast<Uint32*>(base + static_cast<size_t>(y) * outPitch);
        if (shape == Shape::PlainRows)
            std::fill(row + 1, row + outW, row[0]);
        else if (y > 0)
            std::memcpy(row, out, static_cast<size_t>(outW) * 4);
    }
    return true;
}

bool SoftwareBlit::StretchInto(SDL_Texture* from, const SDL_Rect& src, SDL_Texture* to) {
    Locked in(from);
    if (!in) return false;
    Locked out(to);
    if (!out || out.format != in.format) return false;
    return Stretch(static_cast<const Uint8*>(in.pixels), in.pitch, in.w, in.h, in.format, src,
                   static_cast<Uint32*>(out.pixels), out.w, out.h, out.pitch);
}

void SoftwareBlit::SetOutput(SDL_Renderer* renderer, SDL_Surface* surface) {
    _renderer = renderer;
    _output = surface;
}

void SoftwareBlit::Release() {
    _scratch.reset();
    _scratchSize = 0;
}

Uint32* SoftwareBlit::Scratch(size_t pixels) {
    // Not cleared: every pixel used is written first.
    if (_scratchSize < pixels) {
        _scratch.reset(new Uint32[pixels]);
        _scratchSize = pixels;
    }
    return _scratch.get();
}

bool SoftwareBlit::Copy(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst, const SDL_Rect& clip,
                        SDL_Color mod, SDL_BlendMode mode) {
    if (!_renderer || !_output || SDL_MUSTLOCK(_output) || dst.w <= 0 || dst.h <= 0) return false;
    const Uint32 outFormat = _output->format->format;
    Locked in(texture);
    if (!in || !Handles(in.format, outFormat, mode)) return false;
    // SDL takes the part of the texture inside it and stretches that over dst: a part reaching
    // past the texture is left to it.
    if (!Inside(src, in.w, in.h)) return false;
    // The clip rectangle, within the output; past the output's edge SDL stretches all of a
    // picture into a raster of its own before blending what the clip leaves of it, inside it
    // it stretches only that part (other samples, left to it).
    SDL_Rect box{}, shown{};
    const SDL_Rect whole{0, 0, _output->w, _output->h};
    if (!Sdl::IntersectRect(&clip, &whole, &box)) box = {0, 0, 0, 0};
    const bool stretched = src.w != dst.w || src.h != dst.h;
    if (stretched && Inside(dst, _output->w, _output->h)) {
        if (!(Sdl::IntersectRect(&dst, &box, &shown) && SDL_RectEquals(&shown, &dst))) return false;
        // A picture in the output's format replacing what is under it SDL stretches straight
        // into the output, with nothing to blend.
        if (mode == SDL_BLENDMODE_NONE && NoMod(mod) && in.format == outFormat) return false;
    }
    if (!Sdl::IntersectRect(&dst, &box, &shown)) return true;  // nothing of it shows
    const Uint8* from = static_cast<const Uint8*>(in.pixels);
    int fromPitch = in.pitch;
    int fx = src.x + (shown.x - dst.x), fy = src.y + (shown.y - dst.y);
    Uint8* to = static_cast<Uint8*>(_output->pixels) + static_cast<size_t>(shown.y) * _output->pitch +
                static_cast<size_t>(shown.x) * 4;
    if (stretched) {
        // Stretched into the scratch raster, then blended from there: a picture of the same
        // rows from its one row stretched, one of plain rows a row of each colour at a time.
        const Shape shape =
            ShapeOf(from + static_cast<size_t>(src.y) * fromPitch + static_cast<size_t>(src.x) * 4, fromPitch,
                    src.w, src.h);
        const size_t n = shape == Shape::Any ? static_cast<size_t>(dst.w) * static_cast<size_t>(dst.h)
                         : shape == Shape::SameRows
                             ? static_cast<size_t>(dst.w)
                             : static_cast<size_t>(dst.h) + static_cast<size_t>(shown.w);
        Uint32* scratch = Scratch(n);
        if (!StretchPart(from, fromPitch, in.w, in.h, in.format, src, shape, scratch, dst.w, dst.h,
                         shape == Shape::PlainRows ? 4 : dst.w * 4))
            return false;
        fx = shown.x - dst.x;
        fy = shown.y - dst.y;
        // What SDL has queued lands first.
        Sdl::RenderFlush(_renderer);
        const auto* stretch = reinterpret_cast<const Uint8*>(scratch);
        if (shape == Shape::Any) {
            Rows(stretch + (static_cast<size_t>(fy) * dst.w + fx) * 4, dst.w * 4, in.format, to,
                 _output->pitch, outFormat, shown.w, shown.h, mode, mod);
        } else if (shape == Shape::SameRows) {
            Rows(stretch + static_cast<size_t>(fx) * 4, 0, in.format, to, _output->pitch, outFormat, shown.w,
                 shown.h, mode, mod);
        } else {
            Uint32* row = scratch + dst.h;
            for (int y = 0; y < shown.h; ++y) {
                std::fill_n(row, shown.w, scratch[fy + y]);
                Rows(reinterpret_cast<const Uint8*>(row), 0, in.format,
                     to + static_cast<size_t>(y) * _output->pitch, _output->pitch, outFormat, shown.w, 1,
                     mode, mod);
            }
        }
        ++_drawn;
        return true;
    }
    // What SDL has queued lands first.
    Sdl::RenderFlush(_renderer);
    Rows(from + static_cast<size_t>(fy) * fromPitch + static_cast<size_t>(fx) * 4, fromPitch, in.format, to,
         _output->pitch, outFormat, shown.w, shown.h, mode, mod);
    ++_drawn;
    return true;
}

}  // namespace Velqua::Engine::Backend
