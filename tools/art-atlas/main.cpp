// velqua-art-atlas: rasterizes the packaged pictures at the sizes the game draws them and
// packs the rasters into atlas pages, so the game reads finished pixels instead of
// rasterizing SVG while it starts and opens its screens.
//   velqua-art-atlas ART_DIR SIZES_FILE
// SIZES_FILE lists "picture<TAB>width<TAB>group" lines (content/raster_sizes.txt): a
// picture below ART_DIR, the raster width the game asks for, and the output size it was
// drawn at (each group gets pages of its own, so a window loads only the pages of its size).
// Writes ART_DIR/atlas/<folder>_<group>_<n>.page (engine/render/AtlasPageFile.h) and
// ART_DIR/atlas.index:
//   page N FILE
//   entry PICTURE WIDTH HEIGHT PAGE X Y OPAQUE SOURCE_BYTES SOURCE_CRC32
//   source PICTURE BYTES CHANGED_NS CRC32 WIDTH HEIGHT
// Pictures are rasterized exactly as the game does (SDL_image at that width), so a raster
// from a page is the raster the game would have made; the source size and CRC let the game
// ignore an entry whose SVG has changed since. A source line gives the size every SVG below
// ART_DIR declares, with the file's size and change time when it was read: the game measures
// a picture whose file still has that stamp without reading it.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/bundle/Crc32.h"
#include "engine/core/WholeFile.h"
#include "engine/render/AtlasPageFile.h"
#include "engine/render/SvgSize.h"

namespace {

namespace fs = std::filesystem;
using Velqua::Engine::Crc32;
using Velqua::Engine::WholeFile;

// Small pages: a screen reads only the pages of the pictures it shows, and holds them.
constexpr int kPageWidth = 512;
constexpr int kMaxPageHeight = 512;
constexpr int kMaxRasterSide = 4096;  // as the game rasterizes at most
constexpr int kPadding = 2;           // transparent pixels between rasters, against filtering across them

struct Raster {
    std::string picture;
    int width = 0;
    std::string group;
    SDL_Surface* surface = nullptr;
    bool opaque = false;
    size_t sourceBytes = 0;
    uint32_t sourceCrc = 0;
    int page = -1, x = 0, y = 0;
};

struct Page {
    std::string file;
    int width = 0, height = 0;
    std::vector<Raster*> rasters;
};

bool Opaque(SDL_Surface* s) {
    SDL_LockSurface(s);
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & s->format->Amask) != s->format->Amask) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(s);
    return opaque;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velqua-art-atlas ART_DIR SIZES_FILE\n");
        return 2;
    }
    const fs::path art = argv[1];
    std::ifstream list(argv[2]);
    if (!list) {
        std::fprintf(stderr, "velqua-art-atlas: cannot read %s\n", argv[2]);
        return 1;
    }
    std::set<std::tuple<std::string, std::string, int>> wanted;  // group, picture, width
    std::string line;
    int lineNo = 0;
    while (std::getline(list, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string picture, group;
        int width = 0;
        if (!std::getline(in, picture, '\t') || !(in >> width) || !(in >> group) || width <= 0 ||
            width > 4096) {
            std::fprintf(stderr, "velqua-art-atlas: %s:%d: not 'picture<TAB>width<TAB>group'\n", argv[2],
                         lineNo);
            return 1;
        }
        wanted.insert({group, picture, width});
    }

    std::vector<Raster> rasters;
    rasters.reserve(wanted.size());
    int skipped = 0;
    for (const auto& [group, picture, width] : wanted) {
        std::string why;
        auto bytes = WholeFile::Read(art / picture, &why);
        if (!bytes) {
            // A size listed for a picture that is gone: the game rasterizes whatever it lacks.
            std::fprintf(stderr, "velqua-art-atlas: skipping %s: %s\n", picture.c_str(), why.c_str());
            ++skipped;
            continue;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, width, 0);
        SDL_RWclose(rw);
        SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (raw) SDL_FreeSurface(raw);
        if (!s || s->w > kMaxRasterSide || s->h > kMaxRasterSide) {
            std::fprintf(stderr, "velqua-art-atlas: skipping %s at %d: %s\n", picture.c_str(), width,
                         s ? "too large" : IMG_GetError());
            if (s) SDL_FreeSurface(s);
            ++skipped;
            continue;
        }
        Raster r;
        r.picture = picture;
        r.width = width;
        r.group = group;
        r.surface = s;
        r.opaque = Opaque(s);
        r.sourceBytes = bytes->size();
        r.sourceCrc = Crc32::Of(*bytes);
        rasters.push_back(r);
    }

    // Shelves, tallest first, one set of pages per folder and group; a raster wider than a
    // page, or taller than half of one, gets a page of its own.
    std::map<std::string, std::vector<Raster*>> byKind;
    for (Raster& r : rasters) {
        std::string folder = fs::path(r.picture).parent_path().string();
        byKind[(folder.empty() ? "art" : folder) + "_" + r.group].push_back(&r);
    }
    std::vector<Page> pages;
    for (auto& [kind, members] : byKind) {
        std::sort(members.begin(), members.end(), [](const Raster* a, const Raster* b) {
            return a->surface->h != b->surface->h ? a->surface->h > b->surface->h : a->picture < b->picture;
        });
        int count = 0;
        int page = -1;  // the page of the current shelves
        int shelfX = 0, shelfY = 0, shelfH = 0;
        for (Raster* r : members) {
            int w = r->surface->w, h = r->surface->h;
            if (w > kPageWidth || h > kMaxPageHeight / 2) {
                Page own;
                own.file = "atlas/" + kind + "_" + std::to_string(count++) +
                           Velqua::Engine::AtlasPageFile::kExtension;
                own.width = w;
                own.height = h;
                r->page = static_cast<int>(pages.size());
                own.rasters.push_back(r);
                pages.push_back(own);
                continue;
            }
            bool fits = page >= 0 && shelfX + w <= kPageWidth;
            if (page >= 0 && !fits) {
                shelfY += shelfH + kPadding;
                shelfX = 0;
                shelfH = 0;
                fits = shelfY + h <= kMaxPageHeight;
            }
            if (!fits) {
                Page fresh;
                fresh.file = "atlas/" + kind + "_" + std::to_string(count++) +
                             Velqua::Engine::AtlasPageFile::kExtension;
                pages.push_back(fresh);
                page = static_cast<int>(pages.size()) - 1;
                shelfX = shelfY = shelfH = 0;
            }
            Page& p = pages[static_cast<size_t>(page)];
            r->page = page;
            r->x = shelfX;
            r->y = shelfY;
            shelfX += w + kPadding;
            shelfH = std::max(shelfH, h);
            p.rasters.push_back(r);
            p.width = std::max(p.width, r->x + w);
            p.height = std::max(p.height, r->y + h);
        }
    }

    std::error_code ec;
    fs::remove_all(art / "atlas", ec);
    fs::create_directories(art / "atlas");
    std::ostringstream index;
    index << "# velqua atlas: entry PICTURE WIDTH HEIGHT PAGE X Y OPAQUE SOURCE_BYTES SOURCE_CRC32\n";
    size_t pixels = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        Page& p = pages[i];
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!out) {
            std::fprintf(stderr, "velqua-art-atlas: no page of %d x %d\n", p.width, p.height);
            return 1;
        }
        SDL_FillRect(out, nullptr, 0);
        for (Raster* r : p.rasters) {
            SDL_SetSurfaceBlendMode(r->surface, SDL_BLENDMODE_NONE);
            SDL_Rect at{r->x, r->y, r->surface->w, r->surface->h};
            SDL_BlitSurface(r->surface, nullptr, out, &at);
        }
        // A page of opaque pictures is read into the frame's own format (B G R A in memory),
        // any other as R G B A: each is stored in the order it is read in.
        const bool allOpaque =
            std::all_of(p.rasters.begin(), p.rasters.end(), [](const Raster* r) { return r->opaque; });
        using Velqua::Engine::AtlasPageFile;
        const AtlasPageFile::Order order =
            allOpaque ? AtlasPageFile::Order::Bgra : AtlasPageFile::Order::Rgba;
        if (order == AtlasPageFile::Order::Rgba) {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(out, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(out);
            out = rgba;
        }
        std::string why;
        if (!out || !AtlasPageFile::Write((art / p.file).string(), static_cast<const uint8_t*>(out->pixels),
                                          out->pitch, p.width, p.height, order, &why, 9)) {
            std::fprintf(stderr, "velqua-art-atlas: cannot write %s: %s\n", p.file.c_str(),
                         out ? why.c_str() : SDL_GetError());
            if (out) SDL_FreeSurface(out);
            return 1;
        }
        pixels += static_cast<size_t>(p.width) * static_cast<size_t>(p.height);
        SDL_FreeSurface(out);
        index << "page " << i << ' ' << p.file << '\n';
    }
    for (const Raster& r : rasters) {
        char crc[16];
        std::snprintf(crc, sizeof crc, "%08x", r.sourceCrc);
        index << "entry " << r.picture << ' ' << r.surface->w << ' ' << r.surface->h << ' ' << r.page << ' '
              << r.x << ' ' << r.y << ' ' << (r.opaque ? 1 : 0) << ' ' << r.sourceBytes << ' ' << crc << '\n';
    }
    // Every vector picture's declared size, stamped with its file as read. The stamp is taken
    // before the read: a file changed while it is read gets a stamp the game will not match.
    std::vector<fs::path> svgs;
    for (const auto& item : fs::recursive_directory_iterator(art, ec))
        if (item.is_regular_file() && item.path().extension() == ".svg" &&
            item.path().lexically_relative(art).begin()->string() != "atlas")
            svgs.push_back(item.path());
    std::sort(svgs.begin(), svgs.end());
    size_t sources = 0;
    for (const fs::path& file : svgs) {
        std::string picture = file.lexically_relative(art).generic_string();
        if (picture.find_first_of(" \t\n") != std::string::npos) continue;  // not one index word
        std::optional<Velqua::Engine::FileStamp> stamp = Velqua::Engine::StampOf(file);
        auto bytes = WholeFile::Read(file);
        if (!stamp || !bytes || bytes->size() != stamp->bytes) continue;
        std::optional<Velqua::Engine::Vector2> size = Velqua::Engine::DeclaredSvgSize(*bytes);
        if (!size) continue;  // the game decodes it to learn its size
        char fields[512];
        std::snprintf(fields, sizeof fields, " %llu %lld %08x %.9g %.9g\n",
                      static_cast<unsigned long long>(stamp->bytes), static_cast<long long>(stamp->changedNs),
                      Crc32::Of(*bytes), static_cast<double>(size->x), static_cast<double>(size->y));
        index << "source " << picture << fields;
        ++sources;
    }
    std::ofstream(art / "atlas.index", std::ios::binary) << index.str();
    for (Raster& r : rasters) SDL_FreeSurface(r.surface);
    std::printf("velqua-art-atlas: %zu rasters on %zu pages (%.1f Mpx), %d skipped, %zu sources measured\n",
                rasters.size(), pages.size(), static_cast<double>(pixels) / 1e6, skipped, sources);
    return 0;
}
