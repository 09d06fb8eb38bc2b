// PNG files in memory through Cairo's stream functions.

#include <cstring>

#include "platform/os/gdi/GdiObjects.h"

namespace os {

namespace {

// Position in the caller's bytes, which stay where they are. `at` never passes `size`, so the
// subtraction in ReadChunk cannot wrap.
struct ReadCursor {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
};

cairo_status_t ReadChunk(void* closure, unsigned char* to, unsigned int length) {
  auto* cursor = static_cast<ReadCursor*>(closure);
  // A request for more than is left fails outright instead of being filled in part, so truncated
  // data ends up as an error status on the surface in DecodePng.
  if (cursor->size - cursor->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(to, cursor->data + cursor->at, length);
  cursor->at += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t WriteChunk(void* closure, const unsigned char* from, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), from, from + length);
  return CAIRO_STATUS_SUCCESS;
}

// Premultiplied colour laid over white.
uint8_t OverWhite(uint32_t pixel, int shift) {
  // In a premultiplied pixel no channel exceeds alpha, so the sum stays within 255.
  // Half-transparent red 0x80800000 gives 128 + 127 = 255 for red and 0 + 127 = 127 for green.
  const uint32_t alpha = pixel >> 24;
  return static_cast<uint8_t>(((pixel >> shift) & 0xFF) + (255 - alpha));
}

}  // namespace

// The stride counts pixels, not bytes. RGB24 ignores the top byte, so the PNG carries no alpha.
std::vector<uint8_t> EncodePng(const uint32_t* pixels, int width, int height, int strideInPixels) {
  std::vector<uint8_t> out;
  if (width <= 0 || height <= 0) return out;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  uint8_t* to = cairo_image_surface_get_data(image);
  const int toStride = cairo_image_surface_get_stride(image);
  // Cairo picks its own row stride, in bytes, so rows are copied one by one.
  for (int y = 0; y < height; ++y)
    std::memcpy(to + int64_t{y} * toStride, pixels + int64_t{y} * strideInPixels, sizeof(uint32_t) * width);
  // Cairo has to be told about pixels written behind its back before it reads them.
  cairo_surface_mark_dirty(image);
  const cairo_status_t status = cairo_surface_write_to_png_stream(image, WriteChunk, &out);
  cairo_surface_destroy(image);
  // Chunks may have arrived before the failure; an empty result is how the caller learns of it.
  if (status != CAIRO_STATUS_SUCCESS) out.clear();
  return out;
}

bool DecodePng(const uint8_t* data, size_t size, int& width, int& height, std::vector<uint32_t>& pixels) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < sizeof signature || std::memcmp(data, signature, sizeof signature) != 0) return false;
  ReadCursor cursor{data, size};
  cairo_surface_t* image = cairo_image_surface_create_from_png_stream(ReadChunk, &cursor);
  // On failure Cairo returns an error surface, not null, so the status decides and the destroy
  // below runs either way. The output arguments stay untouched then.
  const bool ok = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    width = cairo_image_surface_get_width(image);
    height = cairo_image_surface_get_height(image);
    const cairo_format_t format = cairo_image_surface_get_format(image);
    const uint8_t* from = cairo_image_surface_get_data(image);
    const int fromStride = cairo_image_surface_get_stride(image);
    pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(from + int64_t{y} * fromStride);
      for (int x = 0; x < width; ++x) {
        // The top byte of an RGB24 pixel is undefined; setting it to 0xFF makes OverWhite add
        // nothing.
        const uint32_t p = format == CAIRO_FORMAT_ARGB32 ? row[x] : (row[x] | 0xFF000000u);
        pixels[static_cast<size_t>(y) * width + x] =
            0xFF000000u | (uint32_t{OverWhite(p, 16)} << 16) | (uint32_t{OverWhite(p, 8)} << 8) | OverWhite(p, 0);
      }
    }
  }
  cairo_surface_destroy(image);
  return ok;
}

}  // namespace os
