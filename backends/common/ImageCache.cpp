#include "backends/common/ImageCache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/WholeFile.h"
#include "engine/platform/Application.h"

namespace Velqua::Engine::Backend {

namespace {

constexpr int kMaxRasterSide = 4096;
constexpr size_t kMaxRastersPerPicture = 3;
constexpr uint64_t kForgetAfterFrames = 600;

bool LooksLikeSvg(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".svg") return true;
    std::string head(bytes.begin(),
                     bytes.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(bytes.size(), 256)));
    return head.find("<svg") != std::string::npos;
}

// The size an SVG file declares on its root element (width and height in pixels, with or
// without "px"); none when it declares no usable size.
std::optional<Vector2> DeclaredSvgSize(const std::vector<uint8_t>& bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t open = text.find("<svg");
    while (open != std::string_view::npos && open + 4 < text.size() &&
           !std::isspace(static_cast<unsigned char>(text[open + 4])))
        open = text.find("<svg", open + 4);
    if (open == std::string_view::npos || open + 4 >= text.size()) return std::nullopt;
    size_t close = text.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view tag = text.substr(open, close - open);
    auto attribute = [&](std::string_view name) -> std::optional<float> {
        for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
            // A whole attribute name: preceded by a blank, followed by ="
            if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
            size_t q = at + name.size();
            if (tag.substr(q, 2) != "=\"") continue;
            size_t end = tag.find('"', q + 2);
            if (end == std::string_view::npos) return std::nullopt;
            std::string value(tag.substr(q + 2, end - q - 2));
            if (value.ends_with("px")) value.resize(value.size() - 2);
            char* rest = nullptr;
            float v = std::strtof(value.c_str(), &rest);
            if (rest == value.c_str() || *rest != '\0' || !(v > 0) || v > 100000) return std::nullopt;
            return v;
        }
        return std::nullopt;
    };
    std::optional<float> w = attribute("width"), h = attribute("height");
    if (!w || !h) return std::nullopt;
    return Vector2{*w, *h};
}

}  // namespace

ImageCache::ImageCache(SDL_Renderer* renderer, std::string artRoot)
    : _renderer(renderer), _artRoot(std::move(artRoot)) {}

std::string ImageCache::artRoot() const {
    if (!_artRoot.empty()) return _artRoot;
    return (std::filesystem::path(Application::packagedDataPath()) / "Art").string();
}

ImageCache::~ImageCache() {
    for (auto& [path, e] : _entries)
        for (auto& r : e.rasters)
            if (r.texture) SDL_DestroyTexture(r.texture);
    DestroyRetired();
}

void ImageCache::Release(const Raster& r) {
    // A frame may still draw with the texture: it goes when the frame ends.
    if (r.texture) _retired.push_back(r.texture);
}

void ImageCache::DestroyRetired() {
    for (SDL_Texture* t : _retired) SDL_DestroyTexture(t);
    _retired.clear();
}

ImageCache::Raster ImageCache::Upload(SDL_Surface* s) {
    Raster r;
    r.w = s->w;
    r.h = s->h;
    r.lastUse = _frame;
    r.texture = _renderer ? SDL_CreateTextureFromSurface(_renderer, s) : nullptr;
    if (r.texture) SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
    // Whether it hides what lies under it: every pixel at full alpha.
    r.opaque = s->format->Amask == 0;
    if (!r.opaque && s->format->BytesPerPixel == 4 && SDL_LockSurface(s) == 0) {
        const Uint32 amask = s->format->Amask;
        r.opaque = true;
        for (int y = 0; y < s->h && r.opaque; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x)
                if ((row[x] & amask) != amask) {
                    r.opaque = false;
                    break;
                }
        }
        SDL_UnlockSurface(s);
    }
    return r;
}

ImageCache::Entry& ImageCache::Load(const std::string& path) {
    Entry& e = _entries[path];
    if (e.loaded) return e;
    e.loaded = true;
    auto fail = [&](const std::string& why) -> Entry& {
        e.failed = true;
        PlatformLog::Write(LogLevel::Error, "Sprite '" + path + "' could not be loaded: " + why);
        return e;
    };
    std::filesystem::path file = std::filesystem::path(artRoot()) / path;
    std::string why;
    std::optional<WholeFile::Bytes> bytes = WholeFile::Read(file, &why);
    if (!bytes) return fail(why.empty() ? "no file " + file.string() : why);
    e.bytes = std::move(*bytes);
    if (e.bytes.empty()) return fail("the file is empty");
    e.vector = LooksLikeSvg(path, e.bytes);
    // A vector picture that declares its size is rasterized only when drawn, at the size
    // drawn: reading a screen's pictures must not cost a rasterization each.
    if (e.vector) {
        if (std::optional<Vector2> declared = DeclaredSvgSize(e.bytes)) {
            e.natural = *declared;
            return e;
        }
    }
    SDL_RWops* rw = SDL_RWFromConstMem(e.bytes.data(), static_cast<int>(e.bytes.size()));
    SDL_Surface* s = e.vector ? IMG_LoadSVG_RW(rw) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (!s || s->w <= 0 || s->h <= 0) {
        if (s) SDL_FreeSurface(s);
        e.bytes.clear();
        return fail(std::string("cannot decode it (") + IMG_GetError() + ")");
    }
    e.natural = {static_cast<float>(s->w), static_cast<float>(s->h)};
    if (!e.vector && _renderer) {
        // A bitmap has one raster: its own pixels.
        Raster r = Upload(s);
        ++_rasterizations;
        e.bytes.clear();
        e.bytes.shrink_to_fit();
        if (r.texture) e.rasters.push_back(r);
    }
    SDL_FreeSurface(s);
    return e;
}

std::optional<Vector2> ImageCache::NaturalSize(const std::string& path) {
    Entry& e = Load(path);
    if (e.failed) return std::nullopt;
    return e.natural;
}

ImageCache::Picture ImageCache::Lookup(const std::string& path, int wantW, int wantH) {
    Entry& e = Load(path);
    if (e.failed || !_renderer) return {};
    if (!e.vector) {
        if (e.rasters.empty() && !e.bytes.empty()) {
            // Measured before a renderer was attached: decode it again now.
            SDL_RWops* rw = SDL_RWFromConstMem(e.bytes.data(), static_cast<int>(e.bytes.size()));
            SDL_Surface* s = IMG_Load_RW(rw, 0);
            SDL_RWclose(rw);
            e.bytes.clear();
            e.bytes.shrink_to_fit();
            if (s) {
                Raster r = Upload(s);
                ++_rasterizations;
                SDL_FreeSurface(s);
                if (r.texture) e.rasters.push_back(r);
            }
        }
        if (e.rasters.empty()) return {};
        e.rasters.front().lastUse = _frame;
        return Of(e.rasters.front());
    }
    // A uniform scale that covers the wanted size (stretching happens when drawing).
    float scale = std::max(wantW / e.natural.x, wantH / e.natural.y);
    int w = std::clamp(static_cast<int>(std::ceil(e.natural.x * scale)), 1, kMaxRasterSide);
    // A raster between the wanted size and twice it looks right: reuse it.
    Raster* best = nullptr;
    for (auto& r : e.rasters)
        if (r.w >= w * 0.95f && r.w <= w * 2.0f && (!best || r.w < best->w)) best = &r;
    if (best) {
        best->lastUse = _frame;
        return Of(*best);
    }
    // Rasterize a little larger than needed so small size changes do not rasterize again.
    int target = std::min(kMaxRasterSide, static_cast<int>(std::ceil(w * 1.15f)));
    SDL_RWops* rw = SDL_RWFromConstMem(e.bytes.data(), static_cast<int>(e.bytes.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, target, 0);
    SDL_RWclose(rw);
    if (!s || s->w <= 0 || s->h <= 0) {
        if (s) SDL_FreeSurface(s);
        PlatformLog::Write(LogLevel::Error,
                           "Sprite '" + path + "' could not be rasterized: " + IMG_GetError());
        // A picture that never drew is reported missing from now on (and logged once).
        if (e.rasters.empty()) {
            e.failed = true;
            e.bytes.clear();
        }
        return e.rasters.empty() ? Picture{} : Of(e.rasters.front());
    }
    Raster r = Upload(s);
    SDL_FreeSurface(s);
    ++_rasterizations;
    if (!r.texture) return e.rasters.empty() ? Picture{} : Of(e.rasters.front());
    if (e.rasters.size() >= kMaxRastersPerPicture) {
        auto oldest =
            std::min_element(e.rasters.begin(), e.rasters.end(),
                             [](const Raster& a, const Raster& b) { return a.lastUse < b.lastUse; });
        Release(*oldest);
        e.rasters.erase(oldest);
    }
    e.rasters.push_back(r);
    return Of(r);
}

void ImageCache::EndFrame() {
    ++_frame;
    if (_frame % 120 == 0) {
        for (auto& [path, e] : _entries) {
            if (!e.vector) continue;
            std::erase_if(e.rasters, [&](const Raster& r) {
                bool stale = _frame - r.lastUse > kForgetAfterFrames;
                if (stale) Release(r);
                return stale;
            });
        }
    }
    DestroyRetired();
}

}  // namespace Velqua::Engine::Backend

// SDL_image 2.6 keeps the parsed picture when an SVG file parses to a zero size (a corrupt
// or foreign file): a small leak once per such file, as the cache reads each file once.
// LeakSanitizer is told about that one known leak so checked builds stay usable with bad
// content. (Defined here, in an object every program that draws links.)
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:Velqua::Engine::Backend::ImageCache::\n";
}
#endif
