// Offscreen images: Cairo ARGB32 image surfaces.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <stdexcept>
#include <string>
#include "platform/os/gdi/GdiObjects.h"

namespace os {

namespace {

void CheckImageSize(int width, int height) {
  // The product is taken in 64 bits, so two large sides cannot overflow before the comparison.
  // Zero sides pass.
  if (width < 0 || height < 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide ||
      int64_t{width} * height > kMaxSurfacePixels)
    throw std::length_error("Cannot make an image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
}

// An empty image still gets one pixel of width, and elsewhere one row, so that Cairo has real
// memory to work on; the surface itself keeps its size of 0.
int StrideFor(int width) { return cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, std::max(width, 1)); }

// Rows from..to of pixels of the given stride and width, opaque white.
void FillWhite(uint8_t* pixels, int stride, int width, int from, int to) {
  for (int y = from; y < to; ++y)
    std::fill_n(reinterpret_cast<uint32_t*>(pixels + int64_t{y} * stride), std::max(width, 1), 0xFFFFFFFFu);
}

// A Cairo image over the surface's own pixels.
cairo_surface_t* ImageOver(uint8_t* pixels, int width, int height) {
  cairo_surface_t* image = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, std::max(width, 1),
                                                               std::max(height, 1), StrideFor(width));
  // Cairo reports failure through an error surface, not a null pointer, so the status has to be
  // asked.
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    throw std::bad_alloc();
  }
  return image;
}

uint8_t* NewPixels(int width, int height) {
  const int stride = StrideFor(width);
  auto* pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(stride) * std::max(height, 1)));
  if (!pixels) throw std::bad_alloc();
  FillWhite(pixels, stride, width, 0, std::max(height, 1));
  return pixels;
}

// Drops the surface's image; a DC that still holds it draws nothing more into its pixels.
void DropImage(Surface* surface) {
  if (!surface->image) return;
  // Destroying only gives up this reference, while finishing cuts the image off from the pixels
  // even if others still hold it. It has to happen before the pixels are freed or moved.
  cairo_surface_finish(surface->image);
  cairo_surface_destroy(surface->image);
  surface->image = nullptr;
}

// Takes ownership of `pixels` and frees them if no image can be made. The new image is created
// first, so on failure the surface keeps what it had; the old image then goes before its pixels.
void Adopt(Surface* surface, uint8_t* pixels, int width, int height) {
  cairo_surface_t* image = nullptr;
  try {
    image = ImageOver(pixels, width, height);
  } catch (...) {
    std::free(pixels);
    throw;
  }
  DropImage(surface);
  std::free(surface->pixels);
  surface->pixels = pixels;
  surface->image = image;
  surface->width = width;
  surface->height = height;
  ++surface->generation;
}

// Taller at the same width: the pixels are extended in place where the allocator can.
void ExtendRows(Surface* surface, int height) {
  const int stride = StrideFor(surface->width);
  cairo_surface_flush(surface->image);
  // If this fails, the old block is still valid and the surface is unchanged. The stride depends
  // only on the width, so the rows already drawn keep their places.
  auto* pixels = static_cast<uint8_t*>(std::realloc(surface->pixels, static_cast<size_t>(stride) * height));
  if (!pixels) throw std::bad_alloc();
  // The old image is over memory that may have moved: it goes before anything draws again.
  const int kept = std::max(surface->height, 1);
  // The old block now belongs to `pixels`; without this, Adopt would free it a second time.
  surface->pixels = nullptr;
  DropImage(surface);
  FillWhite(pixels, stride, surface->width, kept, height);
  Adopt(surface, pixels, surface->width, height);
}

}  // namespace

Surface* CreateSurface(int width, int height) {
  CheckImageSize(width, height);
  auto surface = std::make_unique<Surface>();
  Adopt(surface.get(), NewPixels(width, height), width, height);
  return surface.release();
}

void DestroySurface(Surface* surface) {
  if (!surface) return;
  DropImage(surface);
  std::free(surface->pixels);
  delete surface;
}

void ResizeSurface(Surface* surface, int width, int height) {
  if (!surface || (surface->width == width && surface->height == height)) return;
  CheckImageSize(width, height);
  // A surface of height 0 has one hidden row that must not show up as content. It takes the path
  // below, which copies no rows and leaves the new image white.
  if (width == surface->width && height > surface->height && surface->height > 0) {
    ExtendRows(surface, height);
    return;
  }
  uint8_t* to = NewPixels(width, height);
  cairo_surface_flush(surface->image);
  const int fromStride = StrideFor(surface->width), toStride = StrideFor(width);
  // From 100 x 50 to 80 x 60, 50 rows of 320 bytes are copied and the last 10 rows stay white.
  const int rows = std::min(height, surface->height), bytes = std::min(width, surface->width) * 4;
  for (int y = 0; y < rows; ++y)
    std::memcpy(to + int64_t{y} * toStride, surface->pixels + int64_t{y} * fromStride, bytes);
  Adopt(surface, to, width, height);
}

int SurfaceWidth(const Surface* surface) { return surface ? surface->width : 0; }
int SurfaceHeight(const Surface* surface) { return surface ? surface->height : 0; }

// The flush brings pending drawing into memory before the caller reads it. After writing through
// the pointer the caller has to call MarkSurfaceDirty, so that Cairo does not rely on stale
// copies.
uint32_t* SurfacePixels(Surface* surface, int* strideInPixels) {
  if (!surface) return nullptr;
  cairo_surface_flush(surface->image);
  if (strideInPixels) *strideInPixels = cairo_image_surface_get_stride(surface->image) / 4;
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface->image));
}

void MarkSurfaceDirty(Surface* surface) {
  if (surface) cairo_surface_mark_dirty(surface->image);
}

bool WriteSurfacePng(Surface* surface, const std::string& path) {
  // An empty surface is backed by a single pixel, which must not end up in a file.
  if (!surface || surface->width == 0 || surface->height == 0) return false;
  cairo_surface_flush(surface->image);
  cairo_surface_t* view = cairo_image_surface_create_for_data(
      cairo_image_surface_get_data(surface->image), CAIRO_FORMAT_ARGB32, surface->width,
      surface->height, cairo_image_surface_get_stride(surface->image));
  bool ok = cairo_surface_write_to_png(view, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(view);
  return ok;
}

}  // namespace os
