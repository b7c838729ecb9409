// Checks the packaged pictures the way the game will meet them: every picture the game names is
// there, each one rasterizes with SDL2_image to something visible, the cats are told apart at
// fruit size, their pieces meet at the documented anchors, and the tree slots sit on the crown.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the packaged SVG files from the build directory, so the art has to be packaged before
// these tests run. Raster decodes a picture into four bytes per pixel in R, G, B, A order, and
// Pixel indexes those bytes; the checks on likeness, joints and placement rest on that pair. Some
// tests ask for pictures by built names, others walk the directory through PackagedSvgs. The tests
// share no changing state and can run in any order. A failed decode comes back as an empty
// Surface, which the tests assert on before they touch pixels.
const fs::path kArt = fs::path(VELQUA_BINARY_DIR) / "packaged" / "Art";
const fs::path kSource = fs::path(VELQUA_SOURCE_DIR) / "content" / "art";
constexpr int kCats = 60;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// RGBA32 copy of a picture, at its own size or at w x h.
Surface Raster(const fs::path& file, int w = 0, int h = 0) {
    SDL_Surface* raw = nullptr;
    // w alone picks the branch; 0 means the picture's own size. The sized loader reads from an
    // SDL_RWops and leaves it open, hence the close below on success and failure alike.
    if (w > 0) {
        SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
        if (rw == nullptr) return nullptr;
        raw = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
    } else {
        raw = IMG_Load(file.string().c_str());
    }
    if (raw == nullptr) return nullptr;
    // SDL may load in another pixel layout. Converting makes a second surface with a fixed byte
    // order, so raw is freed here and the copy belongs to the caller.
    Surface s(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(raw);
    return s;
}

// Rows are stepped by pitch because SDL may pad them; with a pitch of 960, (120, 14) lies at byte
// 14 * 960 + 480 = 13920. Nothing is checked here, so x and y must lie inside the picture, and the
// surface must be RGBA32 for index 3 to mean alpha.
const uint8_t* Pixel(const SDL_Surface* s, int x, int y) {
    return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

// A pixel counts once its alpha is above 16 of 255, so a faint haze adds nothing. In a 32 x 32
// picture, passing the 0.04 limit takes 41 of the 1024 pixels.
double OpaqueShare(const SDL_Surface* s) {
    long opaque = 0;
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) opaque += Pixel(s, x, y)[3] > 16 ? 1 : 0;
    }
    return double(opaque) / double(s->w * s->h);
}

std::string Two(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// Numbers are padded to two digits to match the file names: face 7 is cats/cat_face_07.svg.
std::string CatFile(const char* piece, int n) {
    return std::string("cats/cat_") + piece + "_" + Two(n) + ".svg";
}

std::vector<fs::path> PackagedSvgs() {
    std::vector<fs::path> r;
    // The directory iterator throws on a missing directory; an empty list comes back instead,
    // which the size check in the visibility test turns into a failure.
    if (!fs::is_directory(kArt)) return r;
    for (const auto& e : fs::recursive_directory_iterator(kArt)) {
        if (e.is_regular_file() && e.path().extension() == ".svg") r.push_back(e.path());
    }
    return r;
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// The names the game loads, plus every source picture and every generated cat piece.
TEST(ArtTest, EveryExpectedPictureIsPackaged) {
    // Names written out here also catch a picture that is gone from the source, which the walk
    // over kSource further down would no longer list.
    std::vector<std::string> expected = {
        "garden/bg_pot.svg",
        "garden/bg_tree.svg",
        "garden/flower_pot.svg",
        "garden/flower_pot_front.svg",
        "garden/coin_tree.svg",
        "garden/tree_slots.txt",
        "garden/SEED-01.svg",
        "garden/SEED-02.svg",
        "title/title_bg.svg",
        "title/title_logo.svg",
        "ui/panel.svg",
        "ui/popup_frame.svg",
        "ui/gauge_frame.svg",
        "ui/gauge_fill_happiness.svg",
        "ui/gauge_fill_fullness.svg",
        "ui/gauge_fill_health.svg",
        "ui/close.svg",
        "ui/coin.svg",
        "ui/coin_plate.svg",
        "ui/spinner.svg",
        "ui/lock.svg",
        "ui/check.svg",
        "ui/ad_badge.svg",
        "items/medal_gold.svg",
        "items/medal_silver.svg",
        "items/medal_bronze.svg",
        "effects/sparkle.svg",
        "effects/star.svg",
        "effects/plus.svg",
        "effects/heart.svg",
        "effects/puff.svg",
    };
    for (const char* dir : {"up", "down", "top", "bottom", "left", "right"})
        expected.push_back(std::string("ui/arrow_") + dir + ".svg");
    for (const char* colour : {"green", "pink", "blue", "yellow", "grey"}) {
        for (const char* shape : {"round", "pill"}) {
            for (const char* state : {"normal", "pressed"}) {
                expected.push_back(std::string("ui/button_") + shape + "_" + colour + "_" + state + ".svg");
            }
        }
    }
    for (int level = 1; level <= 4; ++level) {
        for (const char* kind : {"speaker", "water", "fence", "happiness", "fullness", "health"}) {
            expected.push_back(std::string("items/") + kind + "_" + std::to_string(level) + ".svg");
        }
    }
    for (int i = 1; i <= 5; ++i) expected.push_back("items/Food_" + std::to_string(i) + ".svg");
    for (int i = 1; i <= 6; ++i) expected.push_back("items/coinpack_" + std::to_string(i) + ".svg");
    for (const char* b : {"rare", "speed", "life", "revive", "rare_plus", "health_guard", "happiness_guard",
                          "long_growth", "time_reduce", "coin_up"}) {
        expected.push_back(std::string("items/booster_") + b + ".svg");
    }
    for (int n = 1; n <= kCats; ++n) {
        for (const char* piece : {"face", "body", "lower"}) expected.push_back(CatFile(piece, n));
    }
    for (const auto& e : fs::recursive_directory_iterator(kSource)) {
        const auto ext = e.path().extension();
        if (e.is_regular_file() && (ext == ".svg" || ext == ".txt")) {
            expected.push_back(fs::relative(e.path(), kSource).generic_string());
        }
    }
    for (const std::string& rel : expected) EXPECT_TRUE(fs::is_regular_file(kArt / rel)) << rel;
}

TEST(ArtTest, EveryPictureRastersToSomethingVisible) {
    const auto files = PackagedSvgs();
    ASSERT_GT(files.size(), size_t(3 * kCats));
    for (const fs::path& f : files) {
        Surface s = Raster(f);
        ASSERT_TRUE(s) << f << ": " << IMG_GetError();
        EXPECT_GE(s->w, 32) << f;
        EXPECT_GE(s->h, 32) << f;
        EXPECT_GT(OpaqueShare(s.get()), 0.04) << f << " is almost empty";
    }
}

// The run-time rasterizer silently drops these, so a picture using them renders wrong.
TEST(ArtTest, PicturesUseOnlyWhatTheRasterizerDraws) {
    const std::vector<std::string> banned = {
        "<text",  "<use",    "<filter",    "<clipPath", "<mask",         "<style",
        "<image", "filter=", "clip-path=", "mask=",     "<foreignObject"};
    const std::regex gradient(R"(<(linear|radial)Gradient[^>]*>)");
    // The leading \s keeps short names such as r from matching the tail of a longer attribute. The
    // raw string needs its own delimiter because the pattern contains )" and would otherwise end
    // there.
    const std::regex coordinate(R"re(\s(x1|y1|x2|y2|cx|cy|r|fx|fy)="([^"]*)")re");
    for (const fs::path& f : PackagedSvgs()) {
        const std::string text = ReadText(f);
        EXPECT_NE(text.find("width=\""), std::string::npos) << f << " has no width";
        EXPECT_NE(text.find("height=\""), std::string::npos) << f << " has no height";
        for (const std::string& b : banned) EXPECT_EQ(text.find(b), std::string::npos) << f << " uses " << b;
        for (auto g = std::sregex_iterator(text.begin(), text.end(), gradient); g != std::sregex_iterator();
             ++g) {
            // The inner iterator refers into this string, so it must be a named copy; a temporary
            // from g->str() would be gone by the first step.
            const std::string tag = g->str();
            // In user space plain numbers are valid. Otherwise coordinates are relative to the
            // shape's box and must be percentages here: "50%" passes, "0.5" does not.
            if (tag.find("userSpaceOnUse") != std::string::npos) continue;
            for (auto c = std::sregex_iterator(tag.begin(), tag.end(), coordinate);
                 c != std::sregex_iterator(); ++c) {
                const std::string v = (*c)[2];
                EXPECT_TRUE(!v.empty() && v.back() == '%')
                    << f << ": gradient " << (*c)[1] << "=\"" << v << "\"";
            }
        }
    }
}

// Tree fruits are faces about 110 px wide: at that size every pair must still differ visibly.
TEST(ArtTest, CatFacesDifferAtFruitSize) {
    constexpr int w = 110;
    constexpr int h = 101;
    std::vector<Surface> faces;
    for (int n = 1; n <= kCats; ++n) {
        faces.push_back(Raster(kArt / CatFile("face", n), w, h));
        ASSERT_TRUE(faces.back()) << n;
        ASSERT_EQ(faces.back()->w, w);
        ASSERT_EQ(faces.back()->h, h);
    }
    for (int a = 0; a < kCats; ++a) {
        for (int b = a + 1; b < kCats; ++b) {
            int differing = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const uint8_t* p = Pixel(faces[a].get(), x, y);
                    const uint8_t* q = Pixel(faces[b].get(), x, y);
                    int d = 0;
                    // Differences of all four channels are summed: 20 in each of R, G and B makes
                    // 60 and does not count, one step more does.
                    for (int c = 0; c < 4; ++c) d += std::abs(int(p[c]) - int(q[c]));
                    differing += d > 60 ? 1 : 0;
                }
            }
            // 110 * 101 / 25 is 444 in whole numbers, so at least 445 pixels, about 4%, must
            // differ in each of the 1770 pairs.
            EXPECT_GT(differing, w * h / 25) << "cats " << a + 1 << " and " << b + 1 << " look alike";
        }
    }
}

// The pot stacks lower half, body and face: each piece must have fur where its neighbour joins it.
TEST(ArtTest, CatPiecesMeetAtTheirAnchors) {
    struct Anchor {
        const char* piece;
        int x;
        int y;
    };
    // Points that join, in pixels of the 240-wide picture: the face at y 204 with the body at y
    // 14, then the body at y 146 with the lower piece at y 14. The second row takes the lower
    // joint again on both sides of the middle, 40 out on the body and 30 out on the lower piece.
    const Anchor anchors[] = {{"face", 120, 204}, {"body", 120, 14},  {"body", 120, 146}, {"lower", 120, 14},
                              {"body", 80, 146},  {"body", 160, 146}, {"lower", 90, 18},  {"lower", 150, 18}};
    for (int n = 1; n <= kCats; ++n) {
        for (const Anchor& a : anchors) {
            Surface s = Raster(kArt / CatFile(a.piece, n));
            ASSERT_TRUE(s) << a.piece << " " << n;
            ASSERT_EQ(s->w, 240) << a.piece << " " << n;
            EXPECT_GT(Pixel(s.get(), a.x, a.y)[3], 200)
                << "cat " << n << " " << a.piece << " is see-through at (" << a.x << ", " << a.y << ")";
        }
    }
}

// The pot stretches rows 48-112 of a body to the cat's height (a nine-slice): those rows must
// repeat row for row, or the stretch smears whatever changes between them.
TEST(ArtTest, CatBodiesRepeatRowForRowWhereThePotStretchesThem) {
    constexpr int top = 49;
    constexpr int bottom = 111;
    for (int n = 1; n <= kCats; ++n) {
        Surface s = Raster(kArt / CatFile("body", n));
        ASSERT_TRUE(s) << n;
        int differing = 0;
        // Each row is held against row 49 rather than the one before it, so a slow drift adds up:
        // a channel changing by 1 a row passes the limit of 24 at row 74.
        for (int y = top + 1; y <= bottom; ++y) {
            for (int x = 0; x < s->w; ++x) {
                const uint8_t* a = Pixel(s.get(), x, top);
                const uint8_t* b = Pixel(s.get(), x, y);
                for (int c = 0; c < 4; ++c) differing += std::abs(int(a[c]) - int(b[c])) > 24 ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << "cat " << n << "'s body changes between rows " << top << " and " << bottom;
    }
}

TEST(ArtTest, TreeSlotsHoldThirtyFruitsOnTheCrown) {
    std::ifstream in(kArt / "garden/tree_slots.txt");
    std::vector<std::pair<int, int>> slots;
    int x = 0;
    int y = 0;
    while (in >> x >> y) slots.emplace_back(x, y);
    // A missing file or a stray word ends the reading loop early, which shows here as a wrong
    // count.
    ASSERT_EQ(slots.size(), 30u);
    Surface tree = Raster(kArt / "garden/coin_tree.svg");
    ASSERT_TRUE(tree);
    constexpr int fw = 110;
    constexpr int fh = 101;
    for (size_t i = 0; i < slots.size(); ++i) {
        const auto [sx, sy] = slots[i];
        // A slot is the centre of a 110 x 101 fruit, so sx needs 55 pixels free on either side and
        // sy 50. The assertion also keeps the Pixel read below inside the picture.
        ASSERT_TRUE(sx - fw / 2 >= 0 && sx + fw / 2 < tree->w && sy - fh / 2 >= 0 && sy + fh / 2 < tree->h)
            << "slot " << i + 1 << " leaves the tree picture";
        EXPECT_GT(Pixel(tree.get(), sx, sy)[3], 200) << "slot " << i + 1 << " is off the crown";
        for (size_t j = i + 1; j < slots.size(); ++j) {
            // Two boxes are clear of each other if one axis alone separates them. Centres 110
            // apart in x just touch and pass; 100 apart in x and 100 in y fall short on both and
            // overlap.
            const bool apart = std::abs(slots[j].first - sx) >= fw || std::abs(slots[j].second - sy) >= fh;
            EXPECT_TRUE(apart) << "fruits at slots " << i + 1 << " and " << j + 1 << " overlap";
        }
    }
}
