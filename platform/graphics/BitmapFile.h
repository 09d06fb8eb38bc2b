#pragma once
// Reading and writing bitmap (.bmp) files. Every read is bounds-checked; bad data raises
// EInvalidGraphic.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/os/Surface.h"
#include "platform/os/WinTypes.h"

namespace graphics {

struct BitmapImage {
  int width = 0;
  int height = 0;
  int bitCount = 24;              // 1, 4, 8, 16, 24 or 32
  bool rgb565 = false;            // 16 bits as 5-6-5 rather than 5-5-5
  std::vector<COLORREF> palette;  // for 1, 4 and 8 bits
  std::vector<uint32_t> pixels;   // 0xFFRRGGBB, top row first
};

// The largest image accepted by every picture reader (bitmap files, JPEG data, bitmaps in
// form descriptions) and by TBitmap::SetSize: the largest surface, a side of 32767 and 2^25
// pixels (128 MB) in all. Before that, each reader refuses data too short to hold the size it
// declares: a run-length bitmap needs two bytes for every 255 pixels, so one that leaves most
// of its image to line ends, deltas or an early end is refused; a JPEG image needs a bit for
// every 8 x 8 block of its smallest component (Huffman coding; arithmetic coding has no such
// floor and meets only the cap).
constexpr int kMaxBitmapSide = os::kMaxSurfaceSide;
constexpr int64_t kMaxBitmapPixels = os::kMaxSurfacePixels;
// The one check of a picture's declared size, where each reader takes it: both sides at least
// 1 and within the largest image.
bool ImageSizeInRange(int64_t width, int64_t height);

BitmapImage ReadBitmapFile(const uint8_t* data, size_t size);
// `pixels` as in BitmapImage; indexed formats map each pixel to the nearest palette entry.
std::vector<uint8_t> WriteBitmapFile(const BitmapImage& image);

// The colour table a bitmap gets when it first takes an indexed format.
std::vector<COLORREF> DefaultPalette(int bitCount);
// The index of the palette entry nearest to `rgb` (0x00RRGGBB).
int NearestIndex(const std::vector<COLORREF>& palette, uint32_t rgb);

}  // namespace graphics
