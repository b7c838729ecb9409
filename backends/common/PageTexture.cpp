/*
 * Reads atlas pages, whole or just a rectangle of one, into the caller's pixels or a new texture.
 * Each entry point first checks whether the file is in the page format and otherwise passes it to
 * the PNG reader. For a page file, LoadPageTexture has the decoder hand over rows one by one,
 * gathers them into bands and uploads each band.
 */
#include "backends/common/PageTexture.h"

#include <algorithm>
#include <vector>

#include "backends/common/PngTexture.h"
#include "backends/common/SdlLibrary.h"
#include "backends/common/SoftwareBlit.h"
#include "engine/render/AtlasPageFile.h"

namespace Velqua::Engine::Backend {

namespace {

AtlasPageFile::Order OrderOf(bool inFrameFormat) {
    // In memory a pixel is B,G,R,A for ARGB8888 and R,G,B,A for ABGR8888 (little-endian words).
    return inFrameFormat ? AtlasPageFile::Order::Bgra : AtlasPageFile::Order::Rgba;
}

AtlasPageFile::Rect RectOf(const SDL_Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

}  // namespace

// Differs from DeclaredPageSize only for PNG files, which go through RgbaPngSize here.
bool ReadablePageSize(const std::string& file, int* w, int* h) {
    return AtlasPageFile::IsPageFile(file) ? AtlasPageFile::Size(file, w, h) : RgbaPngSize(file, w, h);
}

bool DeclaredPageSize(const std::string& file, int* w, int* h) {
    return AtlasPageFile::IsPageFile(file) ? AtlasPageFile::Size(file, w, h) : PngSize(file, w, h);
}

bool DecodePage(const std::string& file, bool inFrameFormat, uint8_t* pixels, int pitch, int w, int h,
                std::string* why, const SDL_Rect* part) {
    if (!AtlasPageFile::IsPageFile(file))
        return DecodeRgbaPng(file, inFrameFormat, pixels, pitch, w, h, why, part);
    const AtlasPageFile::Rect cut = part ? RectOf(*part) : AtlasPageFile::Rect{};
    return AtlasPageFile::Decode(file, OrderOf(inFrameFormat), pixels, pitch, w, h, why,
                                 part ? &cut : nullptr);
}

SDL_Texture* LoadPageTexture(SDL_Renderer* renderer, const std::string& file, bool inFrameFormat,
                             std::string* why, const SDL_Rect* part) {
    if (!AtlasPageFile::IsPageFile(file)) return LoadRgbaPngTexture(renderer, file, inFrameFormat, why, part);
    std::string scratch;
    std::string& reason = why ? *why : scratch;
    if (!renderer) {
        reason = "no renderer";
        return nullptr;
    }
    int w = 0, h = 0;
    if (!AtlasPageFile::Size(file, &w, &h)) {
        reason = "not an atlas page file";
        return nullptr;
    }
    const SDL_Rect cut = part ? *part : SDL_Rect{0, 0, w, h};
    // Subtracting keeps x + w from overflowing. On a page 1024 wide, a cut 200 wide may start at
    // 824 at most.
    if (cut.x < 0 || cut.y < 0 || cut.w <= 0 || cut.h <= 0 || cut.x > w - cut.w || cut.y > h - cut.h) {
        reason = "smaller than its pictures";
        return nullptr;
    }
    // Must agree with the byte order OrderOf gives the decoder, or red and blue swap.
    const Uint32 format = inFrameFormat ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_ABGR8888;
    SDL_Texture* texture = SoftwareBlit::CreateTexture(renderer, format, cut.w, cut.h);
    if (!texture) {
        reason = std::string("no texture: ") + Sdl::GetError();
        return nullptr;
    }
    // A band of rows at a time goes into the texture, so no decoded copy of the whole page is
    // held beside it.
    const size_t cutBytes = static_cast<size_t>(cut.w) * 4;
    // About 256 KiB per band: a cut 1024 wide has 4096-byte rows, so 64 rows. The clamp keeps at
    // least one row for very wide cuts and no more than the cut's height.
    const int bandRows =
        static_cast<int>(std::clamp<size_t>((256u << 10) / cutBytes, 1, static_cast<size_t>(cut.h)));
    std::vector<uint8_t> band(cutBytes * static_cast<size_t>(bandRows));
    int bandStart = 0, filled = 0;
    std::string failed;
    // Uploads the gathered rows below those already sent, then empties the band. With nothing
    // gathered it succeeds without an upload.
    auto flush = [&] {
        const SDL_Rect rows{0, bandStart, cut.w, filled};
        if (filled > 0 && Sdl::UpdateTexture(texture, &rows, band.data(), static_cast<int>(cutBytes)) != 0) {
            failed = std::string("texture not filled: ") + Sdl::GetError();
            return false;
        }
        bandStart += filled;
        filled = 0;
        return true;
    };
    const AtlasPageFile::Rect rect = RectOf(cut);
    const bool read = AtlasPageFile::Rows(
        file, OrderOf(inFrameFormat), w, h,
        [&](int, const uint8_t* row) {
            std::copy_n(row, cutBytes, band.data() + cutBytes * static_cast<size_t>(filled));
            // Flushes as soon as the band is full, since the next row would land past its end.
            return ++filled < bandRows || flush();
        },
        &reason, &rect);
    // The last band is usually partial: 150 rows in bands of 64 leave 22 for this flush.
    if (!read || !flush()) {
        // A failed upload's own message replaces whatever the reader reported.
        if (!failed.empty()) reason = failed;
        Sdl::DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

}  // namespace Velqua::Engine::Backend
