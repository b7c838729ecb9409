/*
 * Packs the pixels of a page into a fixed header and one Zstandard frame, and unpacks them again.
 * Both readers go through Open, which compares the header and the frame's declared size with the
 * page the caller expects before a pixel is decoded. Decode unpacks a whole page in one call when
 * the target rows follow each other without gaps; for a part or padded rows it relies on Rows,
 * which streams the frame through a single row buffer. The calls share no state, and failures
 * return false through Fail with a reason for the caller.
 */
#include "engine/render/AtlasPageFile.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/WholeFile.h"
#include "engine/util/AtomicFile.h"

namespace Velqua::Engine {

namespace {

constexpr uint8_t kMagic[8] = {'V', 'Q', 'P', 'A', 'G', 'E', 0, 1};
// Eight magic bytes and four 32-bit fields: 8 + 4 * 4.
constexpr size_t kHeaderBytes = 24;
// A page file is a header and a frame of at most a page's pixels; anything larger is not one.
constexpr size_t kMaxFileBytes = size_t{64} << 20;
// The window pages are written with, and the largest a reader accepts (a frame asking for
// more is not one of ours).
constexpr int kWindowLog = 17;
// Both are powers of two: 17 means a window of 128 KiB, 20 one of 1 MiB.
constexpr int kMaxWindowLog = 20;

// Shifting gives the same bytes on any machine: 16384 (0x4000) is stored as 00 40 00 00.
void PutU32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Each byte is widened to unsigned before its shift; as a plain int, a high byte of 128 or more
// would reach the sign bit.
uint32_t GetU32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// The result is always false, so a caller can return it directly; why may be null.
bool Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

struct Header {
    int w = 0, h = 0;
    AtlasPageFile::Order order = AtlasPageFile::Order::Rgba;
};

// The header's fields; false when the bytes are not a page file's header.
bool ReadHeader(const uint8_t* bytes, size_t size, Header& out, std::string* why) {
    // The length is tested first, so the comparison and the field reads below stay inside the
    // bytes.
    if (size < kHeaderBytes || std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
        return Fail(why, "not an atlas page file");
    const uint32_t w = GetU32(bytes + 8), h = GetU32(bytes + 12), order = GetU32(bytes + 16);
    // Checked while still unsigned, so a huge value is refused before the cast to int could turn
    // it negative.
    if (w < 1 || h < 1 || w > AtlasPageFile::kMaxSide || h > AtlasPageFile::kMaxSide)
        return Fail(why, "page size out of range");
    if (order > 1 || GetU32(bytes + 20) != 0) return Fail(why, "unknown page layout");
    out.w = static_cast<int>(w);
    out.h = static_cast<int>(h);
    out.order = static_cast<AtlasPageFile::Order>(order);
    return true;
}

// Swaps the first and third byte of each pixel: R G B A <-> B G R A.
void SwapRedBlue(uint8_t* row, int pixels) {
    for (int x = 0; x < pixels; ++x) std::swap(row[4 * x], row[4 * x + 2]);
}

// These deleters let unique_ptr free the Zstandard contexts on every early return.
struct DCtxFree {
    void operator()(ZSTD_DCtx* c) const { ZSTD_freeDCtx(c); }
};
struct CCtxFree {
    void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};

}  // namespace

// Goes by the name alone and minds case: "a.page" passes, "a.PAGE" and a bare ".page" do not.
bool AtlasPageFile::IsPageFile(const std::string& path) {
    const std::string ext = kExtension;
    return path.size() > ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0;
}

bool AtlasPageFile::Write(const std::string& path, const uint8_t* pixels, int pitch, int w, int h,
                          Order order, std::string* why, int level) {
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || pitch < w * 4)
        return Fail(why, "page size out of range");
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    // Rows are copied without their padding, since the frame holds nothing but pixels: at width 3
    // and pitch 16, 12 bytes of each row are kept.
    std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(rows.data() + rowBytes * static_cast<size_t>(y), pixels + static_cast<size_t>(pitch) * y,
                    rowBytes);
    std::unique_ptr<ZSTD_CCtx, CCtxFree> cctx(ZSTD_createCCtx());
    if (!cctx) return Fail(why, "out of memory");
    ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_compressionLevel, level);
    ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_checksumFlag, 1);
    // Open relies on this declared size and refuses a frame without one.
    ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_contentSizeFlag, 1);
    // A small window: rows match rows a few above them, and a reader reading row by row holds
    // only this much besides its rows.
    ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_windowLog, kWindowLog);
    // The bound is the worst case for this input, so the compressed frame fits; the unused end is
    // cut off afterwards.
    std::vector<uint8_t> file(kHeaderBytes + ZSTD_compressBound(rows.size()));
    std::memcpy(file.data(), kMagic, sizeof kMagic);
    PutU32(file.data() + 8, static_cast<uint32_t>(w));
    PutU32(file.data() + 12, static_cast<uint32_t>(h));
    PutU32(file.data() + 16, static_cast<uint32_t>(order));
    PutU32(file.data() + 20, 0);
    const size_t packed = ZSTD_compress2(cctx.get(), file.data() + kHeaderBytes, file.size() - kHeaderBytes,
                                         rows.data(), rows.size());
    if (ZSTD_isError(packed)) return Fail(why, std::string("not compressed: ") + ZSTD_getErrorName(packed));
    file.resize(kHeaderBytes + packed);
    std::string error;
    if (!AtomicFile::Write(path, file, &error)) return Fail(why, error);
    return true;
}

// Reads just the header, so a file with damaged pixels can still give its size. Either pointer may
// be null.
bool AtlasPageFile::Size(const std::string& path, int* w, int* h) {
    std::ifstream in(path, std::ios::binary);
    uint8_t head[kHeaderBytes];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    Header header;
    if (!ReadHeader(head, sizeof head, header, nullptr)) return false;
    if (w) *w = header.w;
    if (h) *h = header.h;
    return true;
}

namespace {

// The page's header checked against the size its index gives, and its frame.
struct Opened {
    std::vector<uint8_t> bytes;
    Header header;
    // Points into bytes, which must stay unchanged for as long as the frame is used.
    const uint8_t* frame = nullptr;
    size_t frameBytes = 0;
};

bool Open(const std::string& path, int w, int h, Opened& out, std::string* why) {
    std::string error;
    std::optional<std::vector<uint8_t>> bytes = WholeFile::Read(path, &error, kMaxFileBytes);
    if (!bytes) return Fail(why, "cannot be read: " + error);
    out.bytes = std::move(*bytes);
    if (!ReadHeader(out.bytes.data(), out.bytes.size(), out.header, why)) return false;
    if (out.header.w != w || out.header.h != h) return Fail(why, "of another size than its index says");
    out.frame = out.bytes.data() + kHeaderBytes;
    out.frameBytes = out.bytes.size() - kHeaderBytes;
    const size_t pixelBytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    // A 256 x 128 page must declare 131072 bytes. The library's "unknown" and "error" results are
    // far above the largest page, 1 GiB, so they fail here too.
    if (ZSTD_getFrameContentSize(out.frame, out.frameBytes) != pixelBytes)
        return Fail(why, "damaged (its pixels are not the page's)");
    return true;
}

// Subtracting on the right avoids a sum r.x + r.w that could overflow. In a page 100 wide, a part
// 30 wide fits at x 70 but not at 71; an empty part is refused.
bool Inside(const AtlasPageFile::Rect& r, int w, int h) {
    return r.w >= 1 && r.h >= 1 && r.x >= 0 && r.y >= 0 && r.x <= w - r.w && r.y <= h - r.h;
}

std::string Damaged(size_t code) {
    return std::string("damaged (") + ZSTD_getErrorName(code) + ")";
}

}  // namespace

bool AtlasPageFile::Rows(const std::string& path, Order order, int w, int h, const TakeRow& take,
                         std::string* why, const Rect* part) {
    Opened page;
    if (!Open(path, w, h, page, why)) return false;
    const Rect want = part ? *part : Rect{0, 0, w, h};
    if (!Inside(want, w, h)) return Fail(why, "the part does not lie inside the page");
    std::unique_ptr<ZSTD_DCtx, DCtxFree> dctx(ZSTD_createDCtx());
    if (!dctx) return Fail(why, "out of memory");
    ZSTD_DCtx_setParameter(dctx.get(), ZSTD_d_windowLogMax, kMaxWindowLog);
    const bool swap = order != page.header.order;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    // One buffer serves all rows, so a row handed to take holds its pixels only until take
    // returns.
    std::vector<uint8_t> row(rowBytes);
    ZSTD_inBuffer in{page.frame, page.frameBytes, 0};
    bool taking = true;
    bool ended = false;  // the frame's end (and its checksum) was reached
    for (int y = 0; y < h; ++y) {
        ZSTD_outBuffer out{row.data(), rowBytes, 0};
        while (out.pos < out.size) {
            // The frame ended before this row was full; another call would try to start a new
            // frame.
            if (ended) return Fail(why, "damaged (cut short)");
            const size_t ret = ZSTD_decompressStream(dctx.get(), &out, &in);
            if (ZSTD_isError(ret)) return Fail(why, Damaged(ret));
            // Zero means the frame is fully decoded and its checksum has matched.
            ended = ret == 0;
            // All input is used and the row is still short, so no more pixels can come.
            if (out.pos < out.size && !ended && in.pos == in.size) return Fail(why, "damaged (cut short)");
        }
        // Unwanted rows, and those after take has stopped, are still decoded so that the checksum
        // is reached.
        if (!taking || y < want.y || y >= want.y + want.h) continue;
        uint8_t* first = row.data() + static_cast<size_t>(want.x) * 4;
        // Only the part's pixels are swapped. Changing the row is harmless to later ones, as the
        // decoder keeps its own window.
        if (swap) SwapRedBlue(first, want.w);
        // The index counts from the top of the part: with want.y 5, page row 7 is passed as 2.
        taking = take(y - want.y, first);
    }
    if (!ended) {
        // The end of the frame, where its checksum is checked.
        uint8_t none = 0;
        // One spare byte shows whether the frame holds more than the page: a good frame ends here
        // and leaves it unused.
        ZSTD_outBuffer rest{&none, 1, 0};
        const size_t ret = ZSTD_decompressStream(dctx.get(), &rest, &in);
        if (ZSTD_isError(ret)) return Fail(why, Damaged(ret));
        if (ret != 0 || rest.pos != 0) return Fail(why, "damaged (more than its pixels)");
    }
    if (in.pos != in.size) return Fail(why, "damaged (more than its pixels)");
    // Damage is reported before this, even when take had already stopped.
    return taking || Fail(why, "not taken");
}

bool AtlasPageFile::Decode(const std::string& path, Order order, uint8_t* pixels, int pitch, int w, int h,
                           std::string* why, const Rect* part) {
    const Rect want = part ? *part : Rect{0, 0, w, h};
    if (!Inside(want, w, h)) return Fail(why, "the part does not lie inside the page");
    if (pitch < want.w * 4) return Fail(why, "rows too short");
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    // A part, or rows with padding between them, takes the row-by-row path below.
    if (!part && static_cast<size_t>(pitch) == rowBytes) {
        // The whole page into rows that follow each other: one call, checked as a whole.
        Opened page;
        if (!Open(path, w, h, page, why)) return false;
        std::unique_ptr<ZSTD_DCtx, DCtxFree> dctx(ZSTD_createDCtx());
        if (!dctx) return Fail(why, "out of memory");
        const size_t size = rowBytes * static_cast<size_t>(h);
        const size_t got = ZSTD_decompressDCtx(dctx.get(), pixels, size, page.frame, page.frameBytes);
        if (ZSTD_isError(got)) return Fail(why, Damaged(got));
        if (got != size) return Fail(why, "damaged (cut short)");
        // The count fits an int: at most 16384 * 16384 = 268435456 pixels.
        if (order != page.header.order) SwapRedBlue(pixels, w * h);
        return true;
    }
    const size_t partBytes = static_cast<size_t>(want.w) * 4;
    return Rows(
        path, order, w, h,
        [&](int y, const uint8_t* row) {
            // Only the pixels are copied, so padding between the caller's rows keeps its contents.
            std::memcpy(pixels + static_cast<size_t>(pitch) * static_cast<size_t>(y), row, partBytes);
            return true;
        },
        why, part);
}

}  // namespace Velqua::Engine
