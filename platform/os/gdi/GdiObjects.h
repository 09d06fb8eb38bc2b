#pragma once
// What the drawing handles point at. Private to the drawing services.

#include <cairo.h>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/os/Surface.h"
#include "platform/os/WinGdi.h"
#include "platform/os/gdi/Region.h"

namespace os {

struct Surface {
  cairo_surface_t* image = nullptr;
  // The image's pixels, malloc'd and owned: a surface that grows by rows at one width keeps
  // them where the allocator can extend them, so growing costs no second copy.
  uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  // Bumped whenever `image` is replaced, so DCs drop what they cached about the old one.
  uint64_t generation = 0;
};

namespace gdi {
class FontFace;
}

}  // namespace os

struct GdiObject {
  explicit GdiObject(int objectType) : type(objectType) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  const int type;
  bool stock = false;
  int selections = 0;          // DCs (and their saved states) holding this object
  bool deletePending = false;  // DeleteObject came while it was still selected
};

namespace os::gdi {

struct PenObject : GdiObject {
  PenObject() : GdiObject(OBJ_PEN) {}
  LOGPEN log;
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(OBJ_BRUSH) {}
  LOGBRUSH log;
};

struct FontObject : GdiObject {
  FontObject() : GdiObject(OBJ_FONT) {}
  LOGFONTA log;
  const FontFace* face = nullptr;  // owned by the font cache, lives until exit
};

struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(OBJ_BITMAP) {}
  ~BitmapObject() override { DestroySurface(surface); }
  Surface* surface = nullptr;
  int bitsPixel = 32;
};

struct RegionObject : GdiObject {
  RegionObject() : GdiObject(OBJ_REGION) {}
  Region region;
};

// Takes and drops a DC's hold on an object; the last drop frees one whose deletion waited.
void Retain(HGDIOBJ object);
void Release(HGDIOBJ object);

inline uint32_t PixelOf(COLORREF color) {
  return 0xFF000000u | (uint32_t{GetRValue(color)} << 16) | (uint32_t{GetGValue(color)} << 8) |
         GetBValue(color);
}
inline COLORREF ColorOfPixel(uint32_t pixel) {
  // Pixels are premultiplied; undo it so a half-transparent bitmap pixel reads sensibly.
  uint32_t a = pixel >> 24;
  uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  if (a != 0 && a != 255) {
    r = std::min<uint32_t>(255, r * 255 / a);
    g = std::min<uint32_t>(255, g * 255 / a);
    b = std::min<uint32_t>(255, b * 255 / a);
  }
  return RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
}

}  // namespace os::gdi

namespace os::gdi {

// A vector document a DC draws onto instead of a surface (see VectorDC.h).
struct VectorTarget {
  cairo_surface_t* document = nullptr;
  cairo_t* cairo = nullptr;  // user space: logical units at 96 per inch
  bool finished = false;
  // The document's file, written through our own calls so that no write error goes unseen.
  int file = -1;
  int writeError = 0;  // errno of the first failed write or close
  ~VectorTarget();
};

}  // namespace os::gdi

struct DeviceContext {
  struct State {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    POINT position;
    POINT viewportOrg;
    POINT brushOrg;
    std::optional<os::gdi::Region> clip;  // device coordinates
  };

  os::Surface* surface = nullptr;
  POINT origin;  // surface pixel of device (0,0)
  RECT bounds;   // surface pixels never drawn outside of
  bool memory = false;
  HBITMAP bitmap = nullptr;  // memory DCs: the selected bitmap
  State state;
  std::vector<State> saved;

  // Visible surface rectangles: bounds, surface and clip together, rebuilt on demand.
  std::vector<RECT> visible;
  bool visibleValid = false;
  uint64_t visibleGeneration = 0;
  os::Surface* visibleSurface = nullptr;

  // A Cairo context kept between text calls; recreated when the surface changes.
  cairo_t* cairo = nullptr;
  uint64_t cairoGeneration = 0;
  os::Surface* cairoSurface = nullptr;
  int cairoClipKey = -1;  // which clip the Cairo context holds: -1 none known

  // Set on DCs that draw onto a vector document; `surface` is null then.
  std::unique_ptr<os::gdi::VectorTarget> vector;
};

namespace os::gdi {

// The visible rectangles of `dc` in surface pixels.
const std::vector<RECT>& VisibleRects(HDC dc);
void InvalidateVisible(HDC dc);
// The DC's Cairo context with the DC's clip applied (or `extra` intersected with it, in device
// coordinates, when given); translated so user space is device space.
cairo_t* CairoFor(HDC dc, const RECT* extraClip = nullptr);
// Logical point to surface pixel.
inline POINT ToSurface(HDC dc, int x, int y) {
  return POINT{x + dc->state.viewportOrg.x + dc->origin.x, y + dc->state.viewportOrg.y + dc->origin.y};
}
inline RECT ToSurface(HDC dc, const RECT& r) {
  int dx = dc->state.viewportOrg.x + dc->origin.x, dy = dc->state.viewportOrg.y + dc->origin.y;
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
// Writing pixels directly: call before and after, so Cairo's view stays right.
uint32_t* BeginPixels(HDC dc, int* stride);
void EndPixels(HDC dc);
// Vector DCs: text, lines and solid fills as paths and glyphs (VectorDC.cpp).
void PaintVectorText(HDC dc, int x, int top, std::string_view text, const RECT* clip, int tabWidth,
                     int underlineIndex);
void StrokeVectorLine(HDC dc, POINT from, POINT to);
void FillVectorRect(HDC dc, const RECT& logical, COLORREF color);
// Fills a surface rectangle within the visible area with a pixel value (or inverts it).
void FillSurfaceRect(HDC dc, const RECT& surfaceRect, uint32_t pixel);
void InvertSurfaceRect(HDC dc, const RECT& surfaceRect);

}  // namespace os::gdi
