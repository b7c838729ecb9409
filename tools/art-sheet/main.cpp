// Rasterizes the packaged pictures with SDL2_image and writes PNG contact sheets, so the whole
// set can be looked at in a few images: one sheet per picture folder, the sixty cats piece by piece
// and stacked, and both garden views composed the way the game lays them out.
// Usage: velqua-art-sheet <packaged Art folder> <output folder> [cell size of the folder sheets]
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Cat piece canvases and their anchors (design pixels); content/art/README.md documents them.
constexpr int kCatWidth = 240;
constexpr int kFaceHeight = 220;
constexpr int kBodyHeight = 160;
constexpr int kLowerHeight = 150;
constexpr int kBodyTop = 194;   // face neck (y 206) meets body neck (y 12)
constexpr int kLowerTop = 330;  // body waist (y 148) meets lower waist (y 12)
// The total is 330 + 150 = 480. The pieces overlap on the way down: the face ends at 220 while the
// body starts at 194, and the body ends at 354 while the lower half starts at 330.
constexpr int kStackHeight = kLowerTop + kLowerHeight;

struct Size {
    int w = 0;
    int h = 0;
};

// Takes ownership of s: it is freed whether or not the conversion succeeds, and the caller frees
// the result. A null passes straight through, so a loader can hand over its result unchecked.
SDL_Surface* ToArgb(SDL_Surface* s) {
    if (s == nullptr) return nullptr;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}

// Loads the whole picture just to read its dimensions. A failed load gives 0 x 0, which Place
// takes as a failure.
Size IntrinsicSize(const fs::path& file) {
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (s == nullptr) return {};
    Size r{s->w, s->h};
    SDL_FreeSurface(s);
    return r;
}

// Rasterizes the vector picture directly at the wanted size instead of scaling a finished bitmap,
// which keeps edges sharp. The SVG loader does not close the stream, so it is closed here before
// the result is looked at.
SDL_Surface* LoadSized(const fs::path& file, int w, int h) {
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (rw == nullptr) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return ToArgb(s);
}

// The caller owns the sheet until it is passed to Save. The ground is filled with the lighter
// colour first, so the checker only has to add the darker squares.
SDL_Surface* NewSheet(int w, int h, bool checker) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    const Uint32 a = SDL_MapRGB(s->format, 246, 242, 236);
    const Uint32 b = SDL_MapRGB(s->format, 232, 226, 218);
    SDL_FillRect(s, nullptr, a);
    if (checker) {
        for (int y = 0; y < h; y += 16) {
            // Odd rows start one square further right, which makes the pattern alternate: row 0
            // has dark squares at x 0, 32, 64 and row 1 at 16, 48, 80. Squares that reach past the
            // edge are clipped by the fill.
            for (int x = ((y / 16) % 2) * 16; x < w; x += 32) {
                SDL_Rect r{x, y, 16, 16};
                SDL_FillRect(s, &r, b);
            }
        }
    }
    return s;
}

// Draws FILE with its top-left at (x, y), rasterized at w x h (aspect kept inside the box when fit).
bool Place(SDL_Surface* sheet, const fs::path& file, int x, int y, int w, int h, bool fit) {
    int dw = w;
    int dh = h;
    if (fit) {
        // The smaller of the two ratios keeps the picture inside the box, and half of the leftover
        // space centres it. A 400 x 100 picture in a 200 x 200 box gets k = 0.5, is drawn at 200 x
        // 50 and moves down by 75. The minimum of 1 keeps a very thin picture from rounding to a
        // zero side.
        const Size n = IntrinsicSize(file);
        if (n.w <= 0 || n.h <= 0) return false;
        const double k = std::min(double(w) / n.w, double(h) / n.h);
        dw = std::max(1, int(n.w * k));
        dh = std::max(1, int(n.h * k));
        x += (w - dw) / 2;
        y += (h - dh) / 2;
    }
    SDL_Surface* s = LoadSized(file, dw, dh);
    if (s == nullptr) {
        std::fprintf(stderr, "art-sheet: cannot load %s: %s\n", file.string().c_str(), IMG_GetError());
        return false;
    }
    // Blending lets the transparent parts show what is already on the sheet; stacking the cat
    // pieces depends on it. The blit takes only the position from dst and does not scale.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_Rect dst{x, y, s->w, s->h};
    SDL_BlitSurface(s, nullptr, sheet, &dst);
    SDL_FreeSurface(s);
    return true;
}

// Frees the sheet even when writing fails, so callers must not touch it afterwards.
bool Save(SDL_Surface* sheet, const fs::path& file) {
    const bool ok = IMG_SavePNG(sheet, file.string().c_str()) == 0;
    if (ok) std::printf("art-sheet: wrote %s\n", file.string().c_str());
    SDL_FreeSurface(sheet);
    return ok;
}

// Looks at the folder itself, not its sub-folders. A missing folder gives an empty list, not an
// error.
std::vector<fs::path> SvgsIn(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> r;
    if (!fs::is_directory(dir)) return r;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() == ".svg" && name.rfind(prefix, 0) == 0) r.push_back(e.path());
    }
    // Directory order is unspecified; sorting keeps the cells in the same place on every run.
    std::sort(r.begin(), r.end());
    return r;
}

bool GridSheet(const std::vector<fs::path>& files, int cell, int columns, const fs::path& out) {
    // Must come before the column count is reduced: with no files it would become 0 and the row
    // calculation would divide by it. An empty list counts as success and writes no sheet.
    if (files.empty()) return true;
    columns = std::min(columns, int(files.size()));
    // Rounds up so that a part-filled last row gets its space: 19 files in 8 columns give (19 + 7)
    // / 8 = 3 rows.
    const int rows = (int(files.size()) + columns - 1) / columns;
    const int pad = 8;
    SDL_Surface* sheet = NewSheet(columns * (cell + pad) + pad, rows * (cell + pad) + pad, true);
    bool ok = true;
    for (size_t i = 0; i < files.size(); ++i) {
        const int cx = pad + int(i % columns) * (cell + pad);
        const int cy = pad + int(i / columns) * (cell + pad);
        // Place stands before ok so that it still runs after an earlier failure. A picture that
        // cannot be drawn leaves its cell empty and the sheet is still saved.
        ok = Place(sheet, files[i], cx, cy, cell, cell, true) && ok;
    }
    return Save(sheet, out) && ok;
}

std::string Two(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// Lower half, body, face at their anchors, scaled by k, top-left at (x, y).
bool StackCat(SDL_Surface* sheet, const fs::path& cats, int n, int x, int y, double k) {
    // Rounds to the nearest pixel. At k = 0.75 the body top of 194 becomes 145.5 and lands on 146.
    const auto px = [k](int v) { return int(v * k + 0.5); };
    bool ok = Place(sheet, cats / ("cat_lower_" + Two(n) + ".svg"), x, y + px(kLowerTop), px(kCatWidth),
                    px(kLowerHeight), false);
    // Drawing order matters where the pieces overlap: the body covers the top of the lower half,
    // then the face covers the neck.
    ok = Place(sheet, cats / ("cat_body_" + Two(n) + ".svg"), x, y + px(kBodyTop), px(kCatWidth),
               px(kBodyHeight), false) &&
         ok;
    ok = Place(sheet, cats / ("cat_face_" + Two(n) + ".svg"), x, y, px(kCatWidth), px(kFaceHeight), false) &&
         ok;
    return ok;
}

bool StackedSheet(const fs::path& cats, const fs::path& out) {
    const double k = 0.5;
    // Cells are 130 x 250 with their gap, in 15 columns and 4 rows. Cat 16 starts the second row
    // at (10, 260).
    const int cw = int(kCatWidth * k) + 10;
    const int ch = int(kStackHeight * k) + 10;
    SDL_Surface* sheet = NewSheet(15 * cw + 10, 4 * ch + 10, true);
    bool ok = true;
    for (int n = 1; n <= 60; ++n) {
        ok = StackCat(sheet, cats, n, 10 + ((n - 1) % 15) * cw, 10 + ((n - 1) / 15) * ch, k) && ok;
    }
    return Save(sheet, out) && ok;
}

// Reads whitespace-separated x y pairs until the end or the first thing that is not a number. A
// file that cannot be opened gives no slots.
std::vector<std::pair<int, int>> ReadSlots(const fs::path& file) {
    std::vector<std::pair<int, int>> r;
    std::ifstream in(file);
    int x = 0;
    int y = 0;
    while (in >> x >> y) r.emplace_back(x, y);
    return r;
}

// Both garden views as the game composes them, at half size. Positions match the README.
bool GardenSheets(const fs::path& art, const fs::path& outDir) {
    const double k = 0.5;
    const auto px = [k](double v) { return int(v * k + 0.5); };
    bool ok = true;
    {
        SDL_Surface* s = NewSheet(px(1080), px(1920), false);
        ok = Place(s, art / "garden/bg_pot.svg", 0, 0, px(1080), px(1920), false) && ok;
        // The pot is centred on x 540. The cat drawn next is 1.5 * 240 = 360 wide, so it starts at
        // 540 - 180, and its 720 height ends at y 1310, which is 130 below the top of the pot
        // picture.
        ok = Place(s, art / "garden/flower_pot.svg", px(300), px(1180), px(480), px(420), false) && ok;
        // The cat stands in the soil at 1.5x: its lower waist sits below the rim, feet hidden.
        ok = StackCat(s, art / "cats", 7, px(540 - 180), px(1310 - 1.5 * kStackHeight), k * 1.5) && ok;
        // Uses the same rectangle as the back of the pot so both line up, and comes after the cat
        // to cover the part standing inside.
        ok = Place(s, art / "garden/flower_pot_front.svg", px(300), px(1180), px(480), px(420), false) && ok;
        ok = Save(s, outDir / "garden_pot_view.png") && ok;
    }
    {
        SDL_Surface* s = NewSheet(px(1080), px(1920), false);
        ok = Place(s, art / "garden/bg_tree.svg", 0, 0, px(1080), px(1920), false) && ok;
        // Top-left of the tree on the screen. Slot coordinates are relative to it, so both offsets
        // are added for each face.
        const int tx = 40;
        const int ty = 360;
        ok = Place(s, art / "garden/coin_tree.svg", px(tx), px(ty), px(1000), px(1200), false) && ok;
        const auto slots = ReadSlots(art / "garden/tree_slots.txt");
        int n = 1;
        for (const auto& [sx, sy] : slots) {
            const int fw = 110;
            // Keeps the face's proportions in whole numbers: 110 * 220 / 240 = 100. Half of each
            // side is then subtracted to centre the face on its slot.
            const int fh = 110 * kFaceHeight / kCatWidth;
            ok = Place(s, art / "cats" / ("cat_face_" + Two(n) + ".svg"), px(tx + sx - fw / 2.0),
                       px(ty + sy - fh / 2.0), px(fw), px(fh), false) &&
                 ok;
            // Runs from 1 to 30 and starts again at 1, so more than 30 slots repeat faces.
            n = n % 30 + 1;
        }
        ok = Save(s, outDir / "garden_tree_view.png") && ok;
    }
    {
        SDL_Surface* s = NewSheet(px(1080), px(1920), false);
        ok = Place(s, art / "title/title_bg.svg", 0, 0, px(1080), px(1920), false) && ok;
        ok = Place(s, art / "title/title_logo.svg", px(90), px(260), px(900), px(500), false) && ok;
        ok = Save(s, outDir / "title_view.png") && ok;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: velqua-art-sheet <packaged Art folder> <output folder> [cell]\n");
        return 2;
    }
    const fs::path art = argv[1];
    const fs::path out = argv[2];
    std::error_code ec;
    fs::create_directories(out, ec);
    if (SDL_Init(0) != 0) return 1;
    // Text that is not a number reads as 0 and is raised to 32; 5000 is lowered to 1024. The cat
    // sheets below keep their fixed cell sizes.
    const int cell = argc == 4 ? std::clamp(std::atoi(argv[3]), 32, 1024) : 200;
    bool ok = true;
    for (const char* kind : {"ui", "items", "effects", "garden", "title"}) {
        ok = GridSheet(SvgsIn(art / kind, ""), cell, 8, out / (std::string(kind) + ".png")) && ok;
    }
    ok = GridSheet(SvgsIn(art / "cats", "cat_face_"), 160, 10, out / "cats_face.png") && ok;
    ok = GridSheet(SvgsIn(art / "cats", "cat_body_"), 160, 10, out / "cats_body.png") && ok;
    ok = GridSheet(SvgsIn(art / "cats", "cat_lower_"), 160, 10, out / "cats_lower.png") && ok;
    ok = StackedSheet(art / "cats", out / "cats_stacked.png") && ok;
    ok = GardenSheets(art, out) && ok;
    SDL_Quit();
    return ok ? 0 : 1;
}
