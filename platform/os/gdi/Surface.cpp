// Offscreen images: Cairo ARGB32 image surfaces.

#include <algorithm>
#include <cstring>

#include <stdexcept>
#include <string>
#include "platform/os/gdi/GdiObjects.h"

namespace os {

namespace {

cairo_surface_t* NewImage(int width, int height) {
  if (width < 0 || height < 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide ||
      int64_t{width} * height > kMaxSurfacePixels)
    throw std::length_error("Cannot make an image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    throw std::bad_alloc();
  }
  uint32_t* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image));
  int stride = cairo_image_surface_get_stride(image) / 4;
  for (int y = 0; y < std::max(height, 1); ++y) std::fill_n(data + int64_t{y} * stride, std::max(width, 1), 0xFFFFFFFFu);
  cairo_surface_mark_dirty(image);
  return image;
}

}  // namespace

Surface* CreateSurface(int width, int height) {
  auto surface = std::make_unique<Surface>();
  surface->image = NewImage(width, height);
  surface->width = width;
  surface->height = height;
  return surface.release();
}

void DestroySurface(Surface* surface) {
  if (!surface) return;
  cairo_surface_destroy(surface->image);
  delete surface;
}

void ResizeSurface(Surface* surface, int width, int height) {
  if (!surface || (surface->width == width && surface->height == height)) return;
  cairo_surface_t* image = NewImage(width, height);
  cairo_surface_flush(surface->image);
  const uint8_t* from = cairo_image_surface_get_data(surface->image);
  uint8_t* to = cairo_image_surface_get_data(image);
  int fromStride = cairo_image_surface_get_stride(surface->image);
  int toStride = cairo_image_surface_get_stride(image);
  int rows = std::min(height, surface->height), bytes = std::min(width, surface->width) * 4;
  for (int y = 0; y < rows; ++y) std::memcpy(to + int64_t{y} * toStride, from + int64_t{y} * fromStride, bytes);
  cairo_surface_mark_dirty(image);
  cairo_surface_destroy(surface->image);
  surface->image = image;
  surface->width = width;
  surface->height = height;
  ++surface->generation;
}

int SurfaceWidth(const Surface* surface) { return surface ? surface->width : 0; }
int SurfaceHeight(const Surface* surface) { return surface ? surface->height : 0; }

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
