// velqua-png-diff: compares screenshots pixel by pixel, for checking that a drawing change
// leaves the frames as they were.
//   velqua-png-diff A.png B.png [DIFF.png]
//   velqua-png-diff --dirs A_DIR B_DIR      (every PNG of A_DIR against the same name in B_DIR)
// Prints, per pair, the pixels that differ, the largest channel difference and the bounding
// box of the differences; DIFF.png marks differing pixels red over a faded copy of A. The exit
// status is 0 when all pairs are identical, 1 when any differs, 2 on a read error.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Brings both pictures to one 32-bit layout, so Compare can read any source format the same way.
// The caller frees the result.
SDL_Surface* LoadArgb(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
        std::fprintf(stderr, "velqua-png-diff: cannot read %s: %s\n", path.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return s;
}

// 0 identical, 1 different, 2 unreadable.
int Compare(const std::string& a, const std::string& b, const std::string& diffPath,
            const std::string& label) {
    SDL_Surface* sa = LoadArgb(a);
    SDL_Surface* sb = LoadArgb(b);
    // Stays 2 unless both pictures load. Both loads are attempted first, so two unreadable files
    // each get their message.
    int status = 2;
    // Pictures of different sizes count as different without any pixel comparison, and no DIFF
    // picture is written.
    if (sa && sb && (sa->w != sb->w || sa->h != sb->h)) {
        std::printf("%s: sizes differ (%dx%d, %dx%d)\n", label.c_str(), sa->w, sa->h, sb->w, sb->h);
        status = 1;
    } else if (sa && sb) {
        long count = 0;
        int maxDiff = 0;
        // The box starts inside out, so the first differing pixel sets all four sides: a single
        // one at (5, 9) gives x 5-5 y 9-9.
        int x0 = sa->w, y0 = sa->h, x1 = -1, y1 = -1;
        std::vector<int> histogram(256, 0);
        // Copying A gives a surface of the right size and format; the loop then overwrites every
        // pixel of it.
        SDL_Surface* out =
            diffPath.empty() ? nullptr : SDL_ConvertSurfaceFormat(sa, SDL_PIXELFORMAT_ARGB8888, 0);
        for (int y = 0; y < sa->h; ++y) {
            // Rows are found through pitch, which counts bytes and may include padding after the
            // last pixel.
            auto* ra = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(sa->pixels) + y * sa->pitch);
            auto* rb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(sb->pixels) + y * sb->pitch);
            auto* ro =
                out ? reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch) : nullptr;
            for (int x = 0; x < sa->w; ++x) {
                // The largest difference over the four bytes, alpha included. 0xFF102030 against
                // 0xFF122030 gives 2.
                int d = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    d = std::max(d, std::abs(static_cast<int>((ra[x] >> shift) & 255) -
                                             static_cast<int>((rb[x] >> shift) & 255)));
                if (ro) {
                    Uint32 p = ra[x];
                    // Averages the colours to grey, halves it and adds 64, which squeezes the
                    // range to 64-191. White becomes 127 + 64 = 191, so the red marks stand out on
                    // light and dark areas alike.
                    Uint32 g = (((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3 / 2 + 64;
                    ro[x] = d ? 0xFFFF0000u : (0xFF000000u | g << 16 | g << 8 | g);
                }
                // Must follow the DIFF write, because matching pixels need their faded copy too.
                // Everything below counts differing pixels only.
                if (!d) continue;
                ++count;
                ++histogram[static_cast<size_t>(d)];
                maxDiff = std::max(maxDiff, d);
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
        if (count == 0) {
            std::printf("%s: identical\n", label.c_str());
            status = 0;
        } else {
            // Differences of one or two levels are reported apart, so slight rounding changes can
            // be told from visible ones.
            long small = histogram[1] + histogram[2];
            std::printf("%s: %ld pixels differ (%ld by 1-2 levels), largest %d, in x %d-%d y %d-%d\n",
                        label.c_str(), count, small, maxDiff, x0, x1, y0, y1);
            status = 1;
        }
        if (out) {
            IMG_SavePNG(out, diffPath.c_str());
            SDL_FreeSurface(out);
        }
    }
    if (sa) SDL_FreeSurface(sa);
    if (sb) SDL_FreeSurface(sb);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    // Has to be tested before the pair form, since A.png B.png DIFF.png also makes argc 4.
    if (argc == 4 && std::string(argv[1]) == "--dirs") {
        std::vector<fs::path> files;
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(argv[2], ec))
            if (e.is_regular_file() && e.path().extension() == ".png") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        int worst = 0, differ = 0;
        for (const fs::path& f : files) {
            // The path relative to A_DIR keeps sub-folders, so a/b.png is looked up as a/b.png
            // under B_DIR and not by file name alone.
            fs::path rel = fs::relative(f, argv[2]);
            fs::path other = fs::path(argv[3]) / rel;
            // A picture with no counterpart gets status 2, the same as an unreadable one, and is
            // also counted among those that differ.
            int s = fs::exists(other) ? Compare(f.string(), other.string(), {}, rel.string()) : 2;
            if (s == 2 && !fs::exists(other))
                std::printf("%s: missing in %s\n", rel.string().c_str(), argv[3]);
            differ += s != 0;
            // The statuses rise with severity, so the maximum serves as the exit status: 0, 1 and
            // 2 over three pictures give 2.
            worst = std::max(worst, s);
        }
        std::printf("%zu pictures, %d differ\n", files.size(), differ);
        return worst;
    }
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: velqua-png-diff A.png B.png [DIFF.png] | --dirs A_DIR B_DIR\n");
        return 2;
    }
    return Compare(argv[1], argv[2], argc == 4 ? argv[3] : std::string(),
                   fs::path(argv[2]).filename().string());
}
