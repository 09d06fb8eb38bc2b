/*
 * Converts between the bytes of a bitmap file and a BitmapImage of opaque pixels. Reading
 * validates the header, loads the colour table and checks that enough pixel data is present before
 * the pixel buffer is allocated; run-length data then goes to DecodeRle, and the other layouts are
 * unpacked row by row. Writing produces an uncompressed, bottom-up file with a 40-byte info
 * header, matching pixels to the palette for indexed formats. The calls share no changing state,
 * and a failed read throws without returning a partial image.
 */
#include "platform/graphics/BitmapFile.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace graphics {

namespace {

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;

[[noreturn]] void Invalid(const char* why) {
  throw EInvalidGraphic(String("Bitmap image is not valid: ") + why);
}

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
  size_t Size() const { return FSize; }
  // Written as a subtraction so that a huge offset or count taken from a file cannot wrap around
  // and pass, as offset + count could.
  bool Has(size_t offset, size_t count) const { return offset <= FSize && count <= FSize - offset; }
  uint8_t U8(size_t offset) const { Need(offset, 1); return FData[offset]; }
  uint16_t U16(size_t offset) const {
    Need(offset, 2);
    return static_cast<uint16_t>(FData[offset] | (FData[offset + 1] << 8));
  }
  uint32_t U32(size_t offset) const {
    Need(offset, 4);
    return uint32_t{FData[offset]} | (uint32_t{FData[offset + 1]} << 8) |
           (uint32_t{FData[offset + 2]} << 16) | (uint32_t{FData[offset + 3]} << 24);
  }
  int32_t I32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }
  // Does no bounds check, unlike the reading methods: the caller must have covered the range with
  // Has.
  const uint8_t* At(size_t offset) const { return FData + offset; }

 private:
  void Need(size_t offset, size_t count) const {
    if (!Has(offset, count)) Invalid("the file is truncated");
  }
  const uint8_t* FData;
  size_t FSize;
};

uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return 0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b; }

uint32_t FromPalette(const std::vector<COLORREF>& palette, unsigned index) {
  // An index beyond a short palette shows as black rather than reading past it.
  if (index >= palette.size()) return 0xFF000000u;
  COLORREF c = palette[index];
  return Rgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Describes one colour channel inside a pixel value: where its bits start and how many lie side by
// side. The mask 0x07E0 gives shift 5 and bits 6.
struct Mask {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Mask(uint32_t m) : mask(m) {
    // A zero mask has no lowest set bit, so the search below would not end; Extract returns 0 for
    // such a channel.
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (bits + shift < 32 && ((m >> (shift + bits)) & 1)) ++bits;
  }
  // Scales the channel to 0..255 with rounding, so that full intensity becomes exactly 255. With 5
  // bits, 16 gives (16 * 255 + 15) / 31 = 132 and 31 gives 255.
  uint8_t Extract(uint32_t value) const {
    if (!mask) return 0;
    uint32_t v = (value & mask) >> shift;
    uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    return static_cast<uint8_t>(max ? (v * 255 + max / 2) / max : 0);
  }
};

// Expands run-length data, 8-bit or, with four set, 4-bit, into palette indices and turns these
// into colours at the end. The indices start at 0, so pixels the data skips get the colour of
// palette entry 0.
void DecodeRle(const Reader& in, size_t offset, BitmapImage& image, bool four) {
  std::vector<uint8_t> indices(static_cast<size_t>(image.width) * image.height, 0);
  int x = 0, y = image.height - 1;  // RLE bitmaps are always bottom-up
  // Moves x on even when the pixel falls outside the image, so an overlong run is cut off at the
  // right edge instead of wrapping into another row.
  auto put = [&](unsigned index) {
    if (x >= 0 && x < image.width && y >= 0 && y < image.height)
      indices[static_cast<size_t>(y) * image.width + x] = static_cast<uint8_t>(index);
    ++x;
  };
  size_t p = offset;
  while (true) {
    if (!in.Has(p, 2)) Invalid("the compressed pixel data is truncated");
    uint8_t count = in.U8(p), value = in.U8(p + 1);
    p += 2;
    if (count > 0) {
      // In 4-bit data the value byte holds two indices that alternate, high half first: count 5
      // with value 0x1A paints 1, 10, 1, 10, 1.
      for (int i = 0; i < count; ++i) put(four ? ((i % 2 == 0) ? value >> 4 : value & 0xF) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      --y;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // delta
      if (!in.Has(p, 2)) Invalid("the compressed pixel data is truncated");
      // The offsets are unsigned, so a delta moves right and up the image, never back. put checks
      // the bounds of whatever is painted next.
      x += in.U8(p);
      y -= in.U8(p + 1);
      p += 2;
    } else {  // a literal run
      int n = value;
      // Two 4-bit pixels share a byte, rounded up: 5 pixels take 3 bytes.
      size_t bytes = four ? (n + 1) / 2 : n;
      if (!in.Has(p, bytes)) Invalid("the compressed pixel data is truncated");
      for (int i = 0; i < n; ++i) {
        uint8_t b = in.U8(p + (four ? i / 2 : i));
        put(four ? ((i % 2 == 0) ? b >> 4 : b & 0xF) : b);
      }
      // Literal runs are padded to an even length, so a run of 3 bytes moves on by 4. Without this
      // the next pair would be read one byte off.
      p += (bytes + 1) & ~size_t{1};
    }
    if (y < -1) break;  // ran off the image: nothing more can land
  }
  image.pixels.resize(indices.size());
  for (size_t i = 0; i < indices.size(); ++i) image.pixels[i] = FromPalette(image.palette, indices[i]);
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

// The product is formed after both sides have passed, and in 64 bits, so it cannot overflow.
bool ImageSizeInRange(int64_t width, int64_t height) {
  return InReadRange(width, 1, kMaxBitmapSide) && InReadRange(height, 1, kMaxBitmapSide) &&
         InReadRange(width * height, 1, kMaxBitmapPixels);
}

// Throws EInvalidGraphic on anything it cannot decode. The order of the checks matters: dimensions
// and bit count are settled before they enter size calculations, and the data length before the
// pixels are allocated.
BitmapImage ReadBitmapFile(const uint8_t* data, size_t size) {
  Reader in(data, size);
  if (size < 2 || data[0] != 'B' || data[1] != 'M') Invalid("it does not start with a bitmap file header");
  uint32_t pixelOffset = in.U32(10);
  uint32_t headerSize = in.U32(14);
  BitmapImage image;
  int32_t width = 0, height = 0;
  uint16_t planes = 1;
  uint32_t compression = BI_RGB, colorsUsed = 0;
  // The colour table follows the info header, whatever its length, so extra fields of longer
  // headers are skipped.
  size_t paletteOffset = 14 + headerSize;
  int paletteEntrySize = 4;
  // The 5-5-5 layout, which holds for 16-bit files that bring no masks of their own.
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  // The short header stores its sizes as unsigned 16-bit values, so such a file cannot be
  // top-down, and its colour table has three bytes per entry instead of four.
  if (headerSize == 12) {  // the core header
    width = in.U16(18);
    height = in.U16(20);
    planes = in.U16(22);
    image.bitCount = in.U16(24);
    paletteEntrySize = 3;
  } else if (headerSize >= 40 && headerSize <= 1024) {
    width = in.I32(18);
    height = in.I32(22);
    planes = in.U16(26);
    image.bitCount = in.U16(28);
    compression = in.U32(30);
    colorsUsed = in.U32(46);
    if (compression == BI_BITFIELDS) {
      // The masks follow a plain info header, and are part of the longer ones.
      size_t maskOffset = 14 + 40;
      for (int i = 0; i < 3; ++i) masks[i] = in.U32(maskOffset + 4 * i);
      // With the plain header the masks occupy bytes 54 to 65, so whatever follows starts at 66.
      if (headerSize == 40) paletteOffset += 12;
    }
  } else {
    Invalid("its header has an unknown size");
  }
  if (planes != 1) Invalid("it has more than one plane");
  bool topDown = height < 0;
  // Negating this value would overflow an int, so it must be refused before std::abs. The top-down
  // flag is taken earlier because abs drops the sign.
  if (height == INT32_MIN) Invalid("its height is out of range");
  height = std::abs(height);
  if (width <= 0 || height <= 0) Invalid("its width or height is zero or negative");
  if (!ImageSizeInRange(width, height)) Invalid("its dimensions are too large");
  int bits = image.bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    Invalid("its bit count is not supported");
  bool formatOk = compression == BI_RGB || (compression == BI_RLE8 && bits == 8) ||
                  (compression == BI_RLE4 && bits == 4) ||
                  (compression == BI_BITFIELDS && (bits == 16 || bits == 32));
  if (!formatOk) Invalid("its compression is not supported");
  if ((compression == BI_RLE8 || compression == BI_RLE4) && topDown) Invalid("a compressed bitmap cannot be top-down");
  image.width = width;
  image.height = height;

  if (bits <= 8) {
    // Zero means a full table, and a count beyond what the pixels can index is cut: 300 in an
    // 8-bit file reads as 256.
    uint32_t entries = colorsUsed ? std::min<uint32_t>(colorsUsed, 1u << bits) : (1u << bits);
    if (!in.Has(paletteOffset, size_t{entries} * paletteEntrySize)) Invalid("its colour table is truncated");
    for (uint32_t i = 0; i < entries; ++i) {
      size_t at = paletteOffset + size_t{i} * paletteEntrySize;
      // The file stores blue, green, red.
      image.palette.push_back(RGB(in.U8(at + 2), in.U8(at + 1), in.U8(at)));
    }
  }
  size_t pixelStart = pixelOffset;
  // If the header's pixel offset is zero or past the end, the pixels are taken to start right
  // after the colour table.
  if (pixelOffset == 0 || pixelOffset >= size) {
    pixelStart = paletteOffset + image.palette.size() * paletteEntrySize;
  }

  if (compression == BI_RLE8 || compression == BI_RLE4) {
    // An encoded run, two bytes, paints at most 255 pixels: less data cannot hold the image.
    size_t coded = pixelStart < size ? size - pixelStart : 0;
    // For 100 x 100 pixels, 80 bytes pass, as 40 * 255 = 10200, while 78 do not, as 39 * 255 =
    // 9945. This runs before DecodeRle allocates the image.
    if (int64_t{width} * height > static_cast<int64_t>(coded / 2) * 255)
      Invalid("its compressed pixel data is too short for its dimensions");
    DecodeRle(in, pixelStart, image, compression == BI_RLE4);
    return image;
  }

  // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits need 15 bytes and take (120 +
  // 31) / 32 * 4 = 16.
  size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  if (!in.Has(pixelStart, stride * height)) Invalid("its pixel data is truncated");
  image.pixels.resize(static_cast<size_t>(width) * height);
  Mask red(masks[0]), green(masks[1]), blue(masks[2]);
  if (bits == 16 && compression == BI_BITFIELDS) image.rgb565 = masks[1] == 0x07E0;
  // Plain 32-bit pixels replace the 5-5-5 defaults. The top byte lies outside these masks, so it
  // is ignored and the result is opaque.
  if (bits == 32 && compression == BI_RGB) {
    red = Mask(0x00FF0000);
    green = Mask(0x0000FF00);
    blue = Mask(0x000000FF);
  }
  for (int row = 0; row < height; ++row) {
    // Output rows run from the top, so in a bottom-up file of height 3, row 0 comes from the last
    // stored line, 2. The Has check above covers these unchecked pointers.
    const uint8_t* line = in.At(pixelStart + stride * (topDown ? row : height - 1 - row));
    uint32_t* out = &image.pixels[static_cast<size_t>(row) * width];
    for (int x = 0; x < width; ++x) {
      switch (bits) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
        case 1: out[x] = FromPalette(image.palette, (line[x / 8] >> (7 - x % 8)) & 1); break;
        case 4: out[x] = FromPalette(image.palette, (line[x / 2] >> (x % 2 ? 0 : 4)) & 0xF); break;
        case 8: out[x] = FromPalette(image.palette, line[x]); break;
        case 16: {
          uint32_t v = line[2 * x] | (line[2 * x + 1] << 8);
          out[x] = Rgb(red.Extract(v), green.Extract(v), blue.Extract(v));
          break;
        }
        case 24: out[x] = Rgb(line[3 * x + 2], line[3 * x + 1], line[3 * x]); break;
        case 32: {
          uint32_t v;
          // Copied because the offset comes from the file and the address need not be aligned for
          // a 32-bit read.
          std::memcpy(&v, line + 4 * x, 4);
          out[x] = Rgb(red.Extract(v), green.Extract(v), blue.Extract(v));
          break;
        }
      }
    }
  }
  return image;
}

// Gives 2, 16 or 256 colours. The 8-bit table is the 16 basic colours, a 6 x 6 x 6 cube in steps
// of 51 (216 entries) and 24 greys from 10 to 240.
std::vector<COLORREF> DefaultPalette(int bitCount) {
  if (bitCount == 1) return {RGB(0, 0, 0), RGB(255, 255, 255)};
  static const std::vector<COLORREF> vga = {
      RGB(0, 0, 0), RGB(128, 0, 0), RGB(0, 128, 0), RGB(128, 128, 0), RGB(0, 0, 128),
      RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 0, 0),
      RGB(0, 255, 0), RGB(255, 255, 0), RGB(0, 0, 255), RGB(255, 0, 255), RGB(0, 255, 255),
      RGB(255, 255, 255)};
  if (bitCount == 4) return vga;
  std::vector<COLORREF> palette = vga;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) palette.push_back(RGB(r * 51, g * 51, b * 51));
  for (int i = 1; palette.size() < 256; ++i) palette.push_back(RGB(i * 10, i * 10, i * 10));
  return palette;
}

// Compares squared distances in red, green and blue, ignoring the top byte. On a tie the lowest
// index wins, and an empty palette gives 0, so a caller that looks the entry up needs a palette
// that is not empty.
int NearestIndex(const std::vector<COLORREF>& palette, uint32_t rgb) {
  int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  int best = 0;
  long bestDistance = -1;
  for (size_t i = 0; i < palette.size(); ++i) {
    int dr = GetRValue(palette[i]) - r, dg = GetGValue(palette[i]) - g, db = GetBValue(palette[i]) - b;
    long distance = long{dr} * dr + long{dg} * dg + long{db} * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = distance;
      if (distance == 0) break;
    }
  }
  return best;
}

// image.pixels must hold width * height entries, top row first. An indexed image without a palette
// gets the default one, and a palette too long for the bit count is cut, so that each index fits
// its pixel.
std::vector<uint8_t> WriteBitmapFile(const BitmapImage& image) {
  int bits = image.bitCount;
  int width = image.width, height = image.height;
  bool indexed = bits <= 8;
  std::vector<COLORREF> palette = image.palette;
  if (indexed && palette.empty()) palette = DefaultPalette(bits);
  if (indexed && palette.size() > (1u << bits)) palette.resize(1u << bits);
  bool bitfields = bits == 16 && image.rgb565;
  size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  // Also the offset of the pixels: 54 for 24 bits without a palette, 66 for 5-6-5 with its three
  // masks, 1078 for 8 bits with 256 entries.
  size_t headerBytes = 14 + 40 + (bitfields ? 12 : 0) + palette.size() * 4;
  size_t imageBytes = stride * height;

  std::vector<uint8_t> out;
  out.reserve(headerBytes + imageBytes);
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<uint32_t>(headerBytes + imageBytes));
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(headerBytes));
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));  // bottom-up
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(bits));
  Put32(out, bitfields ? BI_BITFIELDS : BI_RGB);
  Put32(out, static_cast<uint32_t>(imageBytes));
  Put32(out, 3780);  // 96 pixels per inch
  Put32(out, 3780);
  Put32(out, indexed ? static_cast<uint32_t>(palette.size()) : 0);
  Put32(out, 0);
  if (bitfields) {
    Put32(out, 0xF800);
    Put32(out, 0x07E0);
    Put32(out, 0x001F);
  }
  for (COLORREF c : palette) {
    out.push_back(GetBValue(c));
    out.push_back(GetGValue(c));
    out.push_back(GetRValue(c));
    out.push_back(0);
  }
  // Remembers the index found for each colour, so the palette is searched once per distinct
  // colour, not once per pixel.
  std::unordered_map<uint32_t, int> lookup;
  auto indexOf = [&](uint32_t rgb) {
    rgb &= 0x00FFFFFFu;
    auto found = lookup.find(rgb);
    if (found != lookup.end()) return found->second;
    int index = NearestIndex(palette, rgb);
    lookup.emplace(rgb, index);
    return index;
  };
  size_t rowStart = out.size();
  // The zero filling is needed: the 1-bit and 4-bit cases below add their bits with |=, and the
  // row padding is left untouched.
  out.resize(rowStart + imageBytes, 0);
  for (int row = 0; row < height; ++row) {
    const uint32_t* in = &image.pixels[static_cast<size_t>(height - 1 - row) * width];
    uint8_t* line = &out[rowStart + stride * row];
    for (int x = 0; x < width; ++x) {
      uint32_t p = in[x];
      uint8_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      switch (bits) {
        case 1: line[x / 8] |= static_cast<uint8_t>((indexOf(p) & 1) << (7 - x % 8)); break;
        case 4: line[x / 2] |= static_cast<uint8_t>((indexOf(p) & 0xF) << (x % 2 ? 0 : 4)); break;
        case 8: line[x] = static_cast<uint8_t>(indexOf(p)); break;
        case 16: {
          // The low bits of each channel are dropped. Red 255, green 128, blue 0 packs in 5-6-5 to
          // 0xF800 | 0x0400 = 0xFC00.
          uint16_t v = image.rgb565 ? static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
                                    : static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
          line[2 * x] = static_cast<uint8_t>(v);
          line[2 * x + 1] = static_cast<uint8_t>(v >> 8);
          break;
        }
        case 24:
          line[3 * x] = b;
          line[3 * x + 1] = g;
          line[3 * x + 2] = r;
          break;
        case 32:
          line[4 * x] = b;
          line[4 * x + 1] = g;
          line[4 * x + 2] = r;
          line[4 * x + 3] = 0;
          break;
      }
    }
  }
  return out;
}

}  // namespace graphics
