// Atlas page files: the finished pixels of one atlas page, as the content build packs them
// and the game reads them. A page is 8-bit pixels with alpha, compressed with Zstandard,
// which reads back several times faster than a PNG of the same pixels (and is smaller):
//   "VQPAGE" 0 1      eight bytes
//   width, height     32-bit little-endian, 1 .. 16384 each
//   order             32-bit little-endian: 0 the bytes of a pixel are R G B A, 1 B G R A
//   reserved          32-bit, 0
//   a Zstandard frame of the rows, width * 4 bytes each, top row first, with its checksum
// Reading checks every byte against the frame's checksum, also when only a part is wanted,
// so a damaged page is never taken for a good one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Velqua::Engine {

struct AtlasPageFile {
    static constexpr int kMaxSide = 16384;
    static constexpr const char* kExtension = ".page";
    // The byte order of a pixel: R G B A (SDL's ABGR8888 on a little-endian machine), or
    // B G R A (ARGB8888 there, the frame's own).
    enum class Order : uint32_t { Rgba = 0, Bgra = 1 };
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };

    // Writes w x h pixels (rows of pitch bytes, in the given order). False with the reason
    // in *why when the size is out of range or the file cannot be written.
    static bool Write(const std::string& path, const uint8_t* pixels, int pitch, int w, int h, Order order,
                      std::string* why = nullptr, int level = 19);
    // The width and height the file's header declares; false when it is not a page file.
    static bool Size(const std::string& path, int* w, int* h);
    // Decodes a page of w x h pixels into rows of pitch bytes at pixels, in the order wanted
    // (converted when the file holds the other one). With part, only that rectangle, into
    // rows of part->w pixels. Touches nothing shared, so it may run on any thread. False with
    // the reason in *why when the file cannot be read, is damaged, or is of another size, or
    // the part does not lie inside it; the pixels are then unspecified.
    static bool Decode(const std::string& path, Order order, uint8_t* pixels, int pitch, int w, int h,
                       std::string* why = nullptr, const Rect* part = nullptr);
    // Reads the rows of a page of w x h pixels one by one, in the order wanted: take gets
    // each row of the part (all of the page without one), part->w pixels from its left edge,
    // with its index in the part; it returns false to stop (Rows then returns false too).
    // The rest of the page is still read, for the checksum.
    using TakeRow = std::function<bool(int y, const uint8_t* row)>;
    static bool Rows(const std::string& path, Order order, int w, int h, const TakeRow& take,
                     std::string* why = nullptr, const Rect* part = nullptr);
    // Whether a file name is that of a page file.
    static bool IsPageFile(const std::string& path);
};

}  // namespace Velqua::Engine
