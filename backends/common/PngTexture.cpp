#include "backends/common/PngTexture.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "backends/common/PngLibrary.h"
#include "backends/common/SdlLibrary.h"
#include "backends/common/SoftwareBlit.h"

namespace Velqua::Engine::Backend {

namespace {

constexpr png_uint_32 kMaxSide = 16384;

struct File {
    FILE* f = nullptr;
    ~File() {
        if (f) std::fclose(f);
    }
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* why = static_cast<std::string*>(Png::get_error_ptr(png));
    if (why) *why = message ? message : "damaged PNG file";
    Png::longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Opens a PNG file past its signature and a libpng reader that reports into reason; null,
// with the reason, when either cannot be had. The reader's error jumps are set by the caller.
png_structp OpenPngReader(File& in, const std::string& file, std::string& reason) {
    if (!Png::Open()) {
        reason = "the PNG library cannot be loaded";
        return nullptr;
    }
    in.f = std::fopen(file.c_str(), "rb");
    if (!in.f) {
        reason = "cannot open " + file;
        return nullptr;
    }
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, in.f) != sizeof signature ||
        Png::sig_cmp(signature, 0, sizeof signature) != 0) {
        reason = "not a PNG file";
        return nullptr;
    }
    png_structp png = Png::create_read_struct(PNG_LIBPNG_VER_STRING, &reason, OnPngError, OnPngWarning);
    if (!png) reason = "out of memory";
    return png;
}

// Hands the reader its file, whose signature was read.
void StartPngRead(png_structp png, File& in) {
    Png::init_io(png, in.f);
    Png::set_sig_bytes(png, 8);
}

}  // namespace

SDL_Texture* LoadRgbaPngTexture(SDL_Renderer* renderer, const std::string& file, bool inFrameFormat,
                                std::string* why, const SDL_Rect* part) {
    std::string scratch;
    std::string& reason = why ? *why : scratch;
    if (!renderer) {
        reason = "no renderer";
        return nullptr;
    }
    File in;
    png_structp png = OpenPngReader(in, file, reason);
    if (!png) return nullptr;
    png_infop info = Png::create_info_struct(png);
    // Everything a longjmp crosses is a plain local set before it, or volatile.
    SDL_Texture* volatile texture = nullptr;
    png_bytep volatile band = nullptr;
    if (!info || setjmp(*Png::set_longjmp_fn(png, ::longjmp, sizeof(jmp_buf)))) {
        delete[] band;
        if (texture) Sdl::DestroyTexture(texture);
        Png::destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (reason.empty()) reason = "damaged PNG file";
        return nullptr;
    }
    StartPngRead(png, in);
    Png::read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, color = 0, interlace = 0;
    Png::get_IHDR(png, info, &w, &h, &depth, &color, &interlace, nullptr, nullptr);
    if (depth != 8 || color != PNG_COLOR_TYPE_RGB_ALPHA || interlace != PNG_INTERLACE_NONE || w == 0 ||
        h == 0 || w > kMaxSide || h > kMaxSide) {
        Png::destroy_read_struct(&png, &info, nullptr);
        reason = "not an 8-bit RGBA PNG file";
        return nullptr;
    }
    // In memory a pixel is B,G,R,A for ARGB8888 and R,G,B,A for ABGR8888 (little-endian words).
    const Uint32 format = inFrameFormat ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_ABGR8888;
    if (inFrameFormat) Png::set_bgr(png);
    Png::read_update_info(png, info);
    if (Png::get_rowbytes(png, info) != static_cast<size_t>(w) * 4) {
        Png::destroy_read_struct(&png, &info, nullptr);
        reason = "unexpected PNG row size";
        return nullptr;
    }
    SDL_Rect cut{0, 0, static_cast<int>(w), static_cast<int>(h)};
    if (part) {
        if (part->x < 0 || part->y < 0 || part->w <= 0 || part->h <= 0 ||
            static_cast<png_uint_32>(part->x) + static_cast<png_uint_32>(part->w) > w ||
            static_cast<png_uint_32>(part->y) + static_cast<png_uint_32>(part->h) > h) {
            Png::destroy_read_struct(&png, &info, nullptr);
            reason = "smaller than its pictures";
            return nullptr;
        }
        cut = *part;
    }
    texture = SoftwareBlit::CreateTexture(renderer, format, cut.w, cut.h);
    if (!texture) {
        reason = std::string("no texture: ") + Sdl::GetError();
        Png::destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    // A band of rows at a time goes into the texture (a streaming texture would keep a
    // second copy of its pixels on some renderers: it is streaming on the software one only).
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    const size_t cutBytes = static_cast<size_t>(cut.w) * 4;
    const int bandRows =
        static_cast<int>(std::clamp<size_t>((256u << 10) / rowBytes, 1, static_cast<size_t>(cut.h)));
    // Rows are read one by one into the band's last row, the part of each wanted is kept.
    band = new png_byte[cutBytes * static_cast<size_t>(bandRows) + rowBytes];
    png_bytep row = band + cutBytes * static_cast<size_t>(bandRows);
    for (int y = 0; y < cut.y; ++y) Png::read_row(png, row, nullptr);
    for (int y = 0; y < cut.h; y += bandRows) {
        const int n = std::min(bandRows, cut.h - y);
        for (int k = 0; k < n; ++k) {
            Png::read_row(png, row, nullptr);
            std::copy_n(row + static_cast<size_t>(cut.x) * 4, cutBytes,
                        band + static_cast<size_t>(k) * cutBytes);
        }
        const SDL_Rect rows{0, y, cut.w, n};
        if (Sdl::UpdateTexture(texture, &rows, band, static_cast<int>(cutBytes)) != 0) {
            delete[] band;
            reason = std::string("texture not filled: ") + Sdl::GetError();
            Sdl::DestroyTexture(texture);
            Png::destroy_read_struct(&png, &info, nullptr);
            return nullptr;
        }
    }
    // The rows below a part are not needed; a whole page is read to its end (and checked).
    if (!part) Png::read_end(png, nullptr);
    delete[] band;
    Png::destroy_read_struct(&png, &info, nullptr);
    return texture;
}

bool DecodeRgbaPng(const std::string& file, bool inFrameFormat, uint8_t* pixels, int pitch, int w, int h,
                   std::string* why, const SDL_Rect* part) {
    std::string scratch;
    std::string& reason = why ? *why : scratch;
    File in;
    png_structp png = OpenPngReader(in, file, reason);
    if (!png) return false;
    png_infop info = Png::create_info_struct(png);
    // Everything a longjmp crosses is a plain local set before it, or volatile.
    png_bytep volatile row = nullptr;
    if (!info || setjmp(*Png::set_longjmp_fn(png, ::longjmp, sizeof(jmp_buf)))) {
        delete[] row;
        Png::destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (reason.empty()) reason = "damaged PNG file";
        return false;
    }
    StartPngRead(png, in);
    Png::read_info(png, info);
    png_uint_32 fw = 0, fh = 0;
    int depth = 0, color = 0, interlace = 0;
    Png::get_IHDR(png, info, &fw, &fh, &depth, &color, &interlace, nullptr, nullptr);
    if (depth != 8 || color != PNG_COLOR_TYPE_RGB_ALPHA || interlace != PNG_INTERLACE_NONE) {
        Png::destroy_read_struct(&png, &info, nullptr);
        reason = "not an 8-bit RGBA PNG file";
        return false;
    }
    const SDL_Rect whole{0, 0, w, h};
    const SDL_Rect& cut = part ? *part : whole;
    if (w <= 0 || h <= 0 || fw != static_cast<png_uint_32>(w) || fh != static_cast<png_uint_32>(h) ||
        cut.x < 0 || cut.y < 0 || cut.w <= 0 || cut.h <= 0 || cut.x + cut.w > w || cut.y + cut.h > h ||
        pitch < cut.w * 4) {
        Png::destroy_read_struct(&png, &info, nullptr);
        reason = "not of the size expected";
        return false;
    }
    if (inFrameFormat) Png::set_bgr(png);
    Png::read_update_info(png, info);
    if (Png::get_rowbytes(png, info) != static_cast<size_t>(w) * 4) {
        Png::destroy_read_struct(&png, &info, nullptr);
        reason = "unexpected PNG row size";
        return false;
    }
    if (!part) {
        for (int y = 0; y < h; ++y) Png::read_row(png, pixels + static_cast<size_t>(y) * pitch, nullptr);
        Png::read_end(png, nullptr);
    } else {
        // Rows go through one row of the file; the part of each wanted is kept, and the rows
        // below the part are not read.
        row = new png_byte[static_cast<size_t>(w) * 4];
        for (int y = 0; y < cut.y; ++y) Png::read_row(png, row, nullptr);
        for (int y = 0; y < cut.h; ++y) {
            Png::read_row(png, row, nullptr);
            std::memcpy(pixels + static_cast<size_t>(y) * pitch, row + static_cast<size_t>(cut.x) * 4,
                        static_cast<size_t>(cut.w) * 4);
        }
        delete[] row;
    }
    Png::destroy_read_struct(&png, &info, nullptr);
    return true;
}

namespace {

// Reads the first n bytes of a PNG file, which start with its signature and its header;
// false when the file has fewer or is no PNG.
bool ReadPngHead(const std::string& file, unsigned char* head, size_t n) {
    File in;
    in.f = std::fopen(file.c_str(), "rb");
    return in.f && std::fread(head, 1, n, in.f) == n && Png::sig_cmp(head, 0, 8) == 0 &&
           std::memcmp(head + 12, "IHDR", 4) == 0;
}

// The size the header names, when it is one a picture can have.
bool SizeOfHead(const unsigned char* head, int* w, int* h) {
    auto big = [&](int at) {
        return static_cast<png_uint_32>(head[at]) << 24 | static_cast<png_uint_32>(head[at + 1]) << 16 |
               static_cast<png_uint_32>(head[at + 2]) << 8 | head[at + 3];
    };
    png_uint_32 pw = big(16), ph = big(20);
    if (pw == 0 || ph == 0 || pw > kMaxSide || ph > kMaxSide) return false;
    *w = static_cast<int>(pw);
    *h = static_cast<int>(ph);
    return true;
}

}  // namespace

bool RgbaPngSize(const std::string& file, int* w, int* h) {
    unsigned char head[29];
    if (!ReadPngHead(file, head, sizeof head)) return false;
    // Bit depth, colour type and interlacing follow the size.
    if (head[24] != 8 || head[25] != PNG_COLOR_TYPE_RGB_ALPHA || head[28] != PNG_INTERLACE_NONE) return false;
    return SizeOfHead(head, w, h);
}

bool PngSize(const std::string& file, int* w, int* h) {
    unsigned char head[24];
    return ReadPngHead(file, head, sizeof head) && SizeOfHead(head, w, h);
}

}  // namespace Velqua::Engine::Backend
