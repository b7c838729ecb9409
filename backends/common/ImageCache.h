// Pictures for the renderer: files under the packaged Art/ folder loaded through SDL_image
// on first use and kept as textures. Vector pictures (SVG) are rasterized at the size they
// are drawn and again when drawn much larger or smaller than any kept raster, so they stay
// sharp; a few rasters are kept per picture. A file that is missing or cannot be decoded
// is logged once and reported as missing, so the caller can draw its stand-in.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/util/Vector.h"

namespace Velqua::Engine::Backend {

class ImageCache {
public:
    // artRoot empty: the Art/ folder of Application::packagedDataPath() at the time of loading.
    ImageCache(SDL_Renderer* renderer, std::string artRoot);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // A texture of the picture for drawing about wantW x wantH output pixels; null when the
    // picture cannot be loaded (or no renderer is attached yet).
    SDL_Texture* Get(const std::string& path, int wantW, int wantH);
    // The renderer textures are made for; the cache can measure pictures before it has one.
    void SetRenderer(SDL_Renderer* renderer) { _renderer = renderer; }
    // The picture's own size in pixels.
    std::optional<Vector2> NaturalSize(const std::string& path);
    // Called once per drawn frame; forgets rasters unused for a long time.
    void EndFrame();
    std::string artRoot() const;
    // Number of rasterizations so far (for tests and benchmarks).
    uint64_t rasterizations() const { return _rasterizations; }

private:
    struct Raster {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastUse = 0;
    };
    struct Entry {
        bool loaded = false;
        bool failed = false;
        bool vector = false;
        std::vector<uint8_t> bytes;  // kept for vector pictures, to rasterize again (and for
                                     // bitmaps until a renderer takes them)
        Vector2 natural;
        std::vector<Raster> rasters;
    };
    Entry& Load(const std::string& path);
    SDL_Texture* Upload(SDL_Surface* s);

    SDL_Renderer* _renderer;
    std::string _artRoot;
    std::unordered_map<std::string, Entry> _entries;
    uint64_t _frame = 0;
    uint64_t _rasterizations = 0;
};

}  // namespace Velqua::Engine::Backend
