#pragma once
// Offscreen 32-bit images that windows and bitmaps paint into, and device contexts on them.
// This header is the seam between the drawing services and the window system: no Cairo or SDL
// type crosses it.

#include <cstdint>
#include <string>

#include "platform/os/WinTypes.h"

namespace os {

struct Surface;  // premultiplied ARGB32, 0xAARRGGBB in native order

// The largest surface: a side of 32767 and 2^25 pixels (128 MB) in all. Windows are kept
// within it, and every picture reader refuses larger images.
constexpr int kMaxSurfaceSide = 32767;
constexpr int64_t kMaxSurfacePixels = int64_t{1} << 25;

Surface* CreateSurface(int width, int height);  // cleared to opaque white
void DestroySurface(Surface* surface);
void ResizeSurface(Surface* surface, int width, int height);  // keeps what still fits
int SurfaceWidth(const Surface* surface);
int SurfaceHeight(const Surface* surface);
uint32_t* SurfacePixels(Surface* surface, int* strideInPixels);
// Call after writing pixels directly, before drawing through a DC again.
void MarkSurfaceDirty(Surface* surface);
bool WriteSurfacePng(Surface* surface, const std::string& path);

// A device context that draws on `surface` with its logical (0,0) at `origin` (a child window's
// client area inside its top-level window's image) and never outside `bounds`, given in surface
// pixels (the visible client area, or the update region's box). Freed with DeleteDC.
HDC CreateSurfaceDC(Surface* surface, POINT origin, RECT bounds);
// The surface behind a DC (a window's image or a memory DC's selected bitmap); null if none.
Surface* SurfaceOfDC(HDC dc);

}  // namespace os
