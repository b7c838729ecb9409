// Pictures for the renderer: files under the packaged Art/ folder loaded through SDL_image
// on first use and kept as textures. Vector pictures (SVG) are rasterized at the size they
// are drawn and again when drawn much larger or smaller than any kept raster, so they stay
// sharp; a few rasters are kept per picture. A file that is missing or cannot be decoded
// is logged once and reported as missing, so the caller can draw its stand-in.
//
// The content build packs the pictures, rasterized at the sizes the game draws them, into
// atlas pages (Art/atlas.index and Art/atlas/): a vector picture asked for at a size the
// index holds comes from its page, which is read when first needed and let go when no
// picture on it is in use. An entry whose SVG is not the one it was made from (another
// size or checksum, as after a content download) is ignored and the SVG rasterized.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/SvgSize.h"
#include "engine/util/Vector.h"

namespace Velqua::Engine::Backend {

class ImageCache {
public:
    // artRoot empty: the Art/ folder of Application::packagedDataPath() at the time of loading.
    ImageCache(SDL_Renderer* renderer, std::string artRoot);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // A raster of a picture for drawing: its texture and whether every pixel of it is opaque
    // (a picture over the whole view then hides what lies under it).
    struct Picture {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        SDL_Rect area{};  // the part of the texture that is the picture (w 0: all of it)
    };
    // The picture for drawing about wantW x wantH output pixels; no texture when the picture
    // cannot be loaded (or no renderer is attached yet).
    Picture Lookup(const std::string& path, int wantW, int wantH);
    // What Lookup would choose for a picture nobody sees drawn now: the raster it would take
    // is marked drawn, or a new one is added with its size alone, its pixels read when it is
    // first looked up. Later lookups then choose as they would have.
    void Reserve(const std::string& path, int wantW, int wantH);
    // Reads the pixels of one reserved raster not read yet; false when there is none. For a
    // display with nothing to do, so showing what was hidden does not stall a frame.
    bool ReadOneReserved();
    SDL_Texture* Get(const std::string& path, int wantW, int wantH) {
        return Lookup(path, wantW, wantH).texture;
    }
    // The renderer textures are made for; the cache can measure pictures before it has one.
    void SetRenderer(SDL_Renderer* renderer);
    // Between these, atlas pages first needed are read on worker threads (on SDL's software
    // renderer, straight into their textures) while the frame goes on being recorded; a
    // page's texture is complete once FinishPages returns. Pages first needed outside a
    // frame, and every page with no worker threads, are read at once on the calling thread.
    void BeginFrame();
    // Waits for the pages being read. false when one could not be read that way: its
    // pictures are let go of, the page is read on the calling thread from then on (logged
    // and stood in for as ever when that fails too), and the frame must be recorded again.
    bool FinishPages();
    // With true (SDL's software renderer only), a page (or a part cut from one) first needed
    // while a frame is being recorded gets its texture at once and its pixels only when
    // ReadBeforeDraw is called for it, just before it is first drawn: a display that lets go of each picture
    // after its last draw then holds the pages of one frame one after another rather than all together. For a
    // display that draws seldom; off by default.
    void SetReadPagesWhenDrawn(bool later) { _readPagesWhenDrawn = later; }
    // Reads the pixels of a page texture whose reading was put off, before it is drawn; true
    // when the texture is ready (or not one put off). false when the page could not be read
    // that way: as with FinishPages, its pictures are let go of, the page is read on the
    // calling thread from then on, and the frame must be recorded again.
    bool ReadBeforeDraw(SDL_Texture* texture);
    // Worker threads reading pages (0: every page on the calling thread). By default
    // min(4, cores - 1).
    void SetPageThreads(int n);
    int pageThreads() const { return _pageThreads; }
    // The picture's own size in pixels.
    std::optional<Vector2> NaturalSize(const std::string& path);
    // Called once per drawn frame, after it is drawn; forgets rasters unused for a long time.
    // A texture returned during a frame stays valid until then.
    void EndFrame();
    // Lets go of every vector picture's rasters and every atlas page, between frames: they
    // are made again when next drawn. For a display that draws seldom (the headless
    // driver's shots), so it holds no pictures' pixels between its frames.
    void ReleasePixels();
    // Lets go at once of a texture this cache made for vector pictures (an atlas page or a
    // picture's own raster), as ReleasePixels would at the end of the frame: for a display
    // that draws seldom, once the frame has drawn the texture for the last time. False when the
    // texture is none of those (a bitmap's, or not this cache's).
    bool ReleaseTextureNow(SDL_Texture* texture);
    // With true, a picture taking a small part of its atlas page gets a texture of that part
    // alone, read from the page's file, instead of the whole page's: less memory, but each
    // new size drawn reads its page again (for a display that draws seldom). Off by default.
    void SetCutFromPages(bool cut) { _cutFromPages = cut; }
    std::string artRoot() const;
    // Number of rasterizations so far (for tests and benchmarks).
    uint64_t rasterizations() const { return _rasterizations; }
    // Rasters taken from atlas pages so far, and the pages held now.
    uint64_t atlasRasters() const { return _atlasRasters; }
    size_t atlasPagesHeld() const;

private:
    struct Raster {
        SDL_Texture* texture = nullptr;  // null: its pixels are let go of or not read yet
        int w = 0, h = 0;                // h 0: a picture's raster not made yet, its height unknown
        uint64_t lastUse = 0;
        bool opaque = false;
        SDL_Rect area{};
        int page = -1;          // the atlas page it lies on (the texture is the page's), or -1
        int cutFrom = -1;       // the atlas page its own texture was cut from, or -1
        SDL_Rect cut{};         // where on that page
        bool reserved = false;  // added by Reserve, its pixels not read yet
    };
    struct Entry {
        bool loaded = false;
        bool failed = false;
        bool vector = false;
        std::vector<uint8_t> bytes;  // kept for vector pictures, to rasterize again (and for
                                     // bitmaps until a renderer takes them)
        bool bytesUnread = false;    // measured from the atlas index: bytes read when needed
        size_t fileBytes = 0;        // the file's size (bytes may be unread or let go of)
        Vector2 natural;
        std::vector<Raster> rasters;
        bool crcKnown = false;
        uint32_t crc = 0;  // of bytes, to match atlas entries
    };
    struct AtlasEntry {
        int w = 0, h = 0;
        int page = 0;
        SDL_Rect rect{};
        bool opaque = false;
        size_t sourceBytes = 0;
        uint32_t sourceCrc = 0;
    };
    struct AtlasPage {
        std::string file;
        SDL_Texture* texture = nullptr;
        bool failed = false;
        bool allOpaque = true;    // every entry on it is opaque
        int w = 0, h = 0;         // its size, read from the file's header when first needed
        int users = 0;            // rasters on it in use
        bool readAtOnce = false;  // a worker could not read it: read on the calling thread
    };
    // A page being read by a worker, into its locked texture.
    struct PageJob;
    class PageReaders;
    // Starts reading a page on a worker; false when it is to be read at once instead.
    bool StartPage(int page, const SDL_Rect& rect);
    void ReadAtlas();
    // Reads the file of a picture measured from the atlas index, for rasterizing; false (logged,
    // and the picture failed when it has no raster) when it cannot be read.
    bool ReadBytes(const std::string& path, Entry& e);
    // A raster of the picture from an atlas page: of width target if there is one, else the
    // smallest fit for a wanted width w; null when the atlas has none that fits.
    // pixels false: the raster gets its size and place alone (Reserve).
    Raster* FromAtlas(const std::string& path, Entry& e, int target, int w, bool pixels = true);
    // Lookup and Reserve: with pixels false nothing is read or rasterized.
    Picture Choose(const std::string& path, int wantW, int wantH, bool pixels);
    // Lets go of a raster; its texture (or its page's) is destroyed at the end of the frame.
    // Adds a raster to the picture's sizes, releasing the least recently drawn past the cap.
    Raster& Keep(Entry& e, const Raster& r);
    // The page's texture, read when not held; null when it cannot be read or does not hold rect.
    SDL_Texture* PageTexture(int page, const SDL_Rect& rect);
    // Makes the pixels of a raster let go of by ReleasePixels again, at its size; false when
    // they cannot be made.
    bool Revive(const std::string& path, Entry& e, Raster& r);
    // A texture of the part of an atlas page a picture takes, read from the page's file
    // without the rest of the page; null when it cannot be read.
    SDL_Texture* CutFromPage(int page, const SDL_Rect& rect);
    // Whether a picture is better cut from its page than drawn from the whole page.
    bool WorthCutting(int page, const SDL_Rect& rect);
    void Release(const Raster& r);
    // The page's texture is let go of: its pictures no longer point at it.
    void ForgetPageTexture(int page);
    // Drops a texture about to be destroyed from the pages whose reading was put off.
    void ForgetUnread(SDL_Texture* texture);
    // The format of a page's texture read into it in place: opaque pages as the frame is.
    static Uint32 PageFormat(const AtlasPage& page) {
        return page.allOpaque ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_ABGR8888;
    }
    void DestroyRetired();
    Entry& Load(const std::string& path);
    // A raster of the surface (its texture null when it cannot be made).
    Raster Upload(SDL_Surface* s);
    static Picture Of(const Raster& r) { return {r.texture, r.opaque, r.area}; }

    SDL_Renderer* _renderer;
    std::string _artRoot;
    std::unordered_map<std::string, Entry> _entries;
    uint64_t _frame = 0;
    uint64_t _rasterizations = 0;
    bool _atlasRead = false;
    std::unordered_map<std::string, std::vector<AtlasEntry>> _atlas;
    std::vector<AtlasPage> _pages;
    // What the index says of each SVG: its declared size, and the file it was read from.
    struct Source {
        FileStamp stamp;
        uint32_t crc = 0;
        Vector2 natural;
    };
    std::unordered_map<std::string, Source> _sources;
    int _artDir = -1;  // the Art folder, open while the index names sources
    uint64_t _atlasRasters = 0;
    bool _cutFromPages = false;
    // At least the number of rasters added by Reserve whose pixels were not read yet (one let
    // go of since may still count until a look through them finds none).
    size_t _reservedUnread = 0;
    std::vector<SDL_Texture*> _retired;  // let go of during this frame
    bool _softwareRenderer = false;
    bool _inFrame = false;
    int _pageThreads = -1;  // -1: not chosen yet
    std::unique_ptr<PageReaders> _readers;
    std::vector<std::unique_ptr<PageJob>> _jobs;
    std::vector<std::unique_ptr<PageJob>> _unread;  // textures made, pixels read when first drawn
    bool _readPagesWhenDrawn = false;
};

}  // namespace Velqua::Engine::Backend
