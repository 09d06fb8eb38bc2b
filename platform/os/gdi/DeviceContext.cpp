// Device contexts, their state and the objects selected into them.

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/os/gdi/GdiObjects.h"

namespace os::gdi {

namespace {

template <class T>
T* Stock(std::unique_ptr<T>& slot) {
  slot->stock = true;
  return slot.get();
}

std::unique_ptr<PenObject> MakePen(int style, int width, COLORREF color) {
  auto pen = std::make_unique<PenObject>();
  pen->log.lopnStyle = static_cast<UINT>(style);
  pen->log.lopnWidth.x = width;
  pen->log.lopnColor = color;
  return pen;
}

std::unique_ptr<BrushObject> MakeBrush(UINT style, COLORREF color) {
  auto brush = std::make_unique<BrushObject>();
  brush->log.lbStyle = style;
  brush->log.lbColor = color;
  return brush;
}

// The objects every DC can share. Slots of the array that the constructor does not fill stay null,
// and GetStockObject hands that null on.
struct StockObjects {
  std::array<std::unique_ptr<GdiObject>, 20> objects;
  std::unique_ptr<BitmapObject> defaultBitmap;

  StockObjects() {
    objects[WHITE_BRUSH] = MakeBrush(BS_SOLID, RGB(255, 255, 255));
    objects[LTGRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(192, 192, 192));
    objects[GRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(128, 128, 128));
    objects[DKGRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(64, 64, 64));
    objects[BLACK_BRUSH] = MakeBrush(BS_SOLID, RGB(0, 0, 0));
    objects[NULL_BRUSH] = MakeBrush(BS_NULL, 0);
    objects[WHITE_PEN] = MakePen(PS_SOLID, 1, RGB(255, 255, 255));
    objects[BLACK_PEN] = MakePen(PS_SOLID, 1, 0);
    objects[NULL_PEN] = MakePen(PS_NULL, 1, 0);
    auto font = std::make_unique<FontObject>();
    // A negative height asks for the character height, without internal leading, rather than the
    // cell height.
    font->log.lfHeight = -11;
    std::strcpy(font->log.lfFaceName, "MS Sans Serif");
    objects[SYSTEM_FONT] = std::move(font);
    font = std::make_unique<FontObject>();
    font->log.lfHeight = -11;
    std::strcpy(font->log.lfFaceName, "MS Sans Serif");
    objects[DEFAULT_GUI_FONT] = std::move(font);
    // The flag exempts these objects from counting and deletion: Retain, Release and DeleteObject
    // all leave a stock object as it is.
    for (auto& object : objects)
      if (object) object->stock = true;
    // The bitmap a new memory DC starts with: a single pixel, reported as one bit deep.
    defaultBitmap = std::make_unique<BitmapObject>();
    defaultBitmap->surface = CreateSurface(1, 1);
    defaultBitmap->bitsPixel = 1;
    defaultBitmap->stock = true;
  }
};

StockObjects& Stocks() {
  // Built on first use, so code that runs during static initialization elsewhere can already
  // create DCs.
  static StockObjects stocks;
  return stocks;
}

// Drops the holds one state has on its pen, brush and font. The clip is held by value and the
// selected bitmap belongs to the DC, not to the state, so neither is handled here.
void ReleaseState(DeviceContext::State& state) {
  Release(state.pen);
  Release(state.brush);
  Release(state.font);
}

// Call this once for each new copy of a state; ReleaseState is its counterpart when the copy goes
// away.
void RetainState(DeviceContext::State& state) {
  Retain(state.pen);
  Retain(state.brush);
  Retain(state.font);
}

HDC NewDC(Surface* surface, POINT origin, RECT bounds, bool memory) {
  auto dc = std::make_unique<DeviceContext>();
  dc->surface = surface;
  dc->origin = origin;
  dc->bounds = bounds;
  dc->memory = memory;
  // Stock objects are not counted, so they can be put in place without Retain.
  dc->state.pen = GetStockObject(BLACK_PEN);
  dc->state.brush = GetStockObject(WHITE_BRUSH);
  dc->state.font = GetStockObject(SYSTEM_FONT);
  return dc.release();
}

}  // namespace

// Counts how many live and saved DC states, or DCs in the case of bitmaps, hold the object.
// DeleteObject reads the count to decide whether it may free at once.
void Retain(HGDIOBJ object) {
  if (object && !object->stock) ++object->selections;
}

void Release(HGDIOBJ object) {
  if (!object || object->stock) return;
  // Dropping the last hold frees the object only if DeleteObject was called meanwhile; otherwise
  // it stays with whoever created it.
  if (--object->selections <= 0 && object->deletePending) delete object;
}

// Needed after a change of clip or of selected surface.
void InvalidateVisible(HDC dc) { dc->visibleValid = false; }

// The parts of the surface the DC may draw on, in surface coordinates. The list is cached in the
// DC and rebuilt when it was invalidated or when the surface or its generation differs. The
// reference points at that cache, so a later rebuild changes what the caller sees.
const std::vector<RECT>& VisibleRects(HDC dc) {
  Surface* surface = dc->surface;
  if (dc->visibleValid && dc->visibleSurface == surface && surface &&
      dc->visibleGeneration == surface->generation)
    return dc->visible;
  dc->visible.clear();
  dc->visibleValid = true;
  dc->visibleSurface = surface;
  // Without a surface the list is empty, and nothing is drawn.
  if (!surface) return dc->visible;
  dc->visibleGeneration = surface->generation;
  RECT area{0, 0, surface->width, surface->height};
  // A memory DC reaches its whole bitmap. Its bounds are the {0, 0, 1, 1} from CreateCompatibleDC
  // and would cut any larger bitmap down to one pixel.
  if (!dc->memory) area = IntersectRects(area, dc->bounds);
  if (RectEmpty(area)) return dc->visible;
  if (!dc->state.clip) {
    dc->visible.push_back(area);
    return dc->visible;
  }
  // A copy is shifted, so the stored clip stays in device coordinates. With origin (100, 50), a
  // clip of {0, 0, 20, 20} covers {100, 50, 120, 70} on the surface.
  Region clip = *dc->state.clip;
  clip.Offset(dc->origin.x, dc->origin.y);
  dc->visible = Region::Combine(Region(area), clip, RGN_AND).Rects();
  return dc->visible;
}

// Returns the DC's cairo context with its clip set, or null without a surface. extraClip is in
// device coordinates and narrows the visible area for this use. The context stays owned by the DC,
// so callers must not destroy it.
cairo_t* CairoFor(HDC dc, const RECT* extraClip) {
  Surface* surface = dc->surface;
  if (!surface) return nullptr;
  // A cairo context is bound to the image it was created for, so another surface or a new
  // generation needs a new context.
  if (!dc->cairo || dc->cairoSurface != surface || dc->cairoGeneration != surface->generation) {
    if (dc->cairo) cairo_destroy(dc->cairo);
    dc->cairo = cairo_create(surface->image);
    dc->cairoSurface = surface;
    dc->cairoGeneration = surface->generation;
    // A new context has no clip yet, so the key must not claim that one is in place.
    dc->cairoClipKey = -1;
  }
  bool fresh = dc->visibleValid && dc->visibleSurface == surface &&
               dc->visibleGeneration == surface->generation;
  const std::vector<RECT>& visible = VisibleRects(dc);
  // Key 1: the plain visible area is in place; anything else is re-applied.
  if (!extraClip && fresh && dc->cairoClipKey == 1) return dc->cairo;
  cairo_t* cr = dc->cairo;
  // cairo_clip can only narrow the current clip, so the old one has to go first. It also uses the
  // current path, so leftovers of earlier drawing are cleared too.
  cairo_reset_clip(cr);
  cairo_new_path(cr);
  RECT extra{};
  if (extraClip) {
    RECT device = *extraClip;
    extra = RECT{device.left + dc->origin.x, device.top + dc->origin.y, device.right + dc->origin.x,
                 device.bottom + dc->origin.y};
  }
  bool any = false;
  for (const RECT& r : visible) {
    RECT clipped = extraClip ? IntersectRects(r, extra) : r;
    if (RectEmpty(clipped)) continue;
    cairo_rectangle(cr, clipped.left, clipped.top, clipped.Width(), clipped.Height());
    any = true;
  }
  // With nothing visible, a rectangle without area makes the clip empty, so drawing has no effect.
  if (!any) cairo_rectangle(cr, 0, 0, 0, 0);
  cairo_clip(cr);
  // After an extra clip the key is -1, which makes the next call set the clip again instead of
  // inheriting the narrower one.
  dc->cairoClipKey = extraClip ? -1 : 1;
  return cr;
}

// Direct access to the surface's pixels; the stride counts 32-bit pixels, not bytes. Follow any
// writing with EndPixels, which marks the surface as changed. Null without a surface.
uint32_t* BeginPixels(HDC dc, int* stride) {
  if (!dc->surface) return nullptr;
  return SurfacePixels(dc->surface, stride);
}

void EndPixels(HDC dc) {
  if (dc->surface) MarkSurfaceDirty(dc->surface);
}

// The rectangle is in surface coordinates and the pixel is already in the surface's format. The
// fill honours the DC's clip by going through the visible rectangles.
void FillSurfaceRect(HDC dc, const RECT& surfaceRect, uint32_t pixel) {
  int stride = 0;
  const std::vector<RECT>& visible = VisibleRects(dc);
  uint32_t* data = nullptr;
  for (const RECT& v : visible) {
    RECT r = IntersectRects(v, surfaceRect);
    if (RectEmpty(r)) continue;
    // Fetched at the first overlap, so a fill that is wholly clipped away neither touches the
    // surface nor marks it dirty.
    if (!data) data = BeginPixels(dc, &stride);
    // The row offset is computed in 64 bits so that a large surface cannot overflow it.
    for (LONG y = r.top; y < r.bottom; ++y) std::fill_n(data + int64_t{y} * stride + r.left, r.Width(), pixel);
  }
  if (data) EndPixels(dc);
}

void InvertSurfaceRect(HDC dc, const RECT& surfaceRect) {
  int stride = 0;
  uint32_t* data = nullptr;
  for (const RECT& v : VisibleRects(dc)) {
    RECT r = IntersectRects(v, surfaceRect);
    if (RectEmpty(r)) continue;
    if (!data) data = BeginPixels(dc, &stride);
    for (LONG y = r.top; y < r.bottom; ++y) {
      uint32_t* row = data + int64_t{y} * stride;
      // Flips the colour bits and keeps the top byte: 0xFF102030 becomes 0xFFEFDFCF, and a second
      // pass restores it. For that reason the visible rectangles must not overlap, or shared
      // pixels would flip back.
      for (LONG x = r.left; x < r.right; ++x) row[x] ^= 0x00FFFFFFu;
    }
  }
  if (data) EndPixels(dc);
}

BitmapObject* DefaultBitmap() { return Stocks().defaultBitmap.get(); }

}  // namespace os::gdi

using namespace os::gdi;

namespace os {

// A DC made here is not a memory DC: it is limited to bounds, given in surface coordinates, and
// SelectObject refuses bitmaps for it.
HDC CreateSurfaceDC(Surface* surface, POINT origin, RECT bounds) {
  return NewDC(surface, origin, bounds, false);
}

Surface* SurfaceOfDC(HDC dc) { return dc ? dc->surface : nullptr; }

Surface* SurfaceOfBitmap(HBITMAP bitmap) {
  if (!bitmap || bitmap->type != OBJ_BITMAP) return nullptr;
  return static_cast<BitmapObject*>(bitmap)->surface;
}

}  // namespace os

// The DC passed in is not consulted. The new one draws on the shared single-pixel bitmap until a
// real bitmap is selected.
HDC CreateCompatibleDC(HDC) {
  BitmapObject* bitmap = DefaultBitmap();
  HDC dc = NewDC(bitmap->surface, POINT{}, RECT{0, 0, 1, 1}, true);
  dc->bitmap = bitmap;
  return dc;
}

BOOL DeleteDC(HDC dc) {
  if (!dc) return FALSE;
  ReleaseState(dc->state);
  // Saved states have holds of their own, so a DC deleted without matching RestoreDC calls must
  // give those back as well. Objects waiting for deletion may be freed here.
  for (auto& state : dc->saved) ReleaseState(state);
  Release(dc->bitmap);
  if (dc->cairo) cairo_destroy(dc->cairo);
  delete dc;
  return TRUE;
}

// Returns the new depth, counted from 1, which RestoreDC accepts as savedDC. The selected bitmap
// is not saved.
int SaveDC(HDC dc) {
  if (!dc) return 0;
  dc->saved.push_back(dc->state);
  // The copy needs its own holds: a pen deselected and deleted after SaveDC must still exist when
  // RestoreDC brings it back.
  RetainState(dc->saved.back());
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC dc, int savedDC) {
  if (!dc) return FALSE;
  int count = static_cast<int>(dc->saved.size());
  // Positive values name a level, negative ones count back from the newest. With three saved
  // states, 1 gives index 0 and -1 gives index 2; 0 gives -1 and is refused.
  int index = savedDC < 0 ? count + savedDC : savedDC - 1;
  if (index < 0 || index >= count) return FALSE;
  // States saved after the requested one are discarded, and their holds with them.
  while (static_cast<int>(dc->saved.size()) > index + 1) {
    ReleaseState(dc->saved.back());
    dc->saved.pop_back();
  }
  // Must come before the assignment, which overwrites the handles these holds belong to.
  ReleaseState(dc->state);
  dc->state = std::move(dc->saved.back());  // the saved hold passes to the live state
  dc->saved.pop_back();
  // The restored state may carry a different clip.
  InvalidateVisible(dc);
  return TRUE;
}

HGDIOBJ GetStockObject(int index) {
  auto& objects = Stocks().objects;
  if (index < 0 || index >= static_cast<int>(objects.size())) return nullptr;
  return objects[static_cast<size_t>(index)].get();
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!dc || !object) return nullptr;
  HGDIOBJ* slot = nullptr;
  switch (object->type) {
    case OBJ_PEN: slot = &dc->state.pen; break;
    case OBJ_BRUSH: slot = &dc->state.brush; break;
    case OBJ_FONT: slot = &dc->state.font; break;
    case OBJ_REGION:
      // A region is copied into the clip, not held. The result is the region type cast to a
      // handle, so it must not be selected back or deleted.
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(dc, object)));
    case OBJ_BITMAP: {
      if (!dc->memory) return nullptr;
      HGDIOBJ previous = dc->bitmap;
      // Selecting the current bitmap again changes neither the count nor the surface.
      if (previous == object) return previous;
      Retain(object);
      dc->bitmap = object;
      // The DC draws on the bitmap's surface from now on; CairoFor notices the change by comparing
      // surfaces.
      dc->surface = static_cast<BitmapObject*>(object)->surface;
      InvalidateVisible(dc);
      // The previous bitmap may be freed by this release; its handle is only compared after.
      Release(previous);
      return previous;
    }
    default: return nullptr;
  }
  HGDIOBJ previous = *slot;
  if (previous == object) return previous;
  Retain(object);
  *slot = object;
  // As with bitmaps, this may free the previous object if its deletion was pending, in which case
  // the returned handle no longer refers to anything.
  Release(previous);
  return previous;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT objectType) {
  if (!dc) return nullptr;
  switch (objectType) {
    case OBJ_PEN: return dc->state.pen;
    case OBJ_BRUSH: return dc->state.brush;
    case OBJ_FONT: return dc->state.font;
    case OBJ_BITMAP: return dc->bitmap;
    default: return nullptr;
  }
}

// An object still selected somewhere is only marked and reported as deleted. For a pen held by one
// DC, selecting another pen takes the count from 1 to 0, and Release frees it then. Stock objects
// report success and stay.
BOOL DeleteObject(HGDIOBJ object) {
  if (!object) return FALSE;
  if (object->stock) return TRUE;
  if (object->selections > 0) {
    object->deletePending = true;
    return TRUE;
  }
  delete object;
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ object) { return object ? static_cast<DWORD>(object->type) : 0; }

int GetObjectA(HGDIOBJ object, int size, void* buffer) {
  if (!object) return 0;
  // Shared by all object types: a null buffer asks for the size needed, and a buffer that is too
  // small gets nothing written and returns 0.
  auto copy = [&](const auto& value) {
    int needed = static_cast<int>(sizeof(value));
    if (!buffer) return needed;
    if (size < needed) return 0;
    std::memcpy(buffer, &value, sizeof(value));
    return needed;
  };
  switch (object->type) {
    case OBJ_PEN: return copy(static_cast<PenObject*>(object)->log);
    case OBJ_BRUSH: return copy(static_cast<BrushObject*>(object)->log);
    case OBJ_FONT: return copy(static_cast<FontObject*>(object)->log);
    case OBJ_BITMAP: {
      auto* bitmap = static_cast<BitmapObject*>(object);
      BITMAP info;
      info.bmWidth = SurfaceWidth(bitmap->surface);
      info.bmHeight = SurfaceHeight(bitmap->surface);
      // Surface rows hold four bytes per pixel whatever depth the bitmap reports, so a width of 10
      // gives 40.
      info.bmWidthBytes = info.bmWidth * 4;
      info.bmBitsPixel = static_cast<WORD>(bitmap->bitsPixel);
      return copy(info);
    }
    default: return 0;
  }
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // A negative width is raised to 0.
  return MakePen(style, std::max(width, 0), color).release();
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return nullptr;
  // Only the x part of lopnWidth is used as the width.
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) { return MakeBrush(BS_SOLID, color).release(); }

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  auto object = MakeBrush(brush->lbStyle, brush->lbColor);
  object->log.lbHatch = brush->lbHatch;
  return object.release();
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  auto object = MakeBrush(BS_HATCHED, color);
  object->log.lbHatch = static_cast<uintptr_t>(hatch);
  return object.release();
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return nullptr;
  auto object = std::make_unique<FontObject>();
  object->log = *font;
  // The caller's array may be filled to its last byte, so the terminator is forced; later code can
  // treat the name as a C string.
  object->log.lfFaceName[LF_FACESIZE - 1] = '\0';
  return object.release();
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* faceName) {
  LOGFONTA log;
  log.lfHeight = height;
  log.lfWidth = width;
  log.lfEscapement = escapement;
  log.lfOrientation = orientation;
  log.lfWeight = weight;
  // Compared with zero before narrowing, because a plain cast to BYTE would turn 256 into false.
  log.lfItalic = static_cast<BYTE>(italic != 0);
  log.lfUnderline = static_cast<BYTE>(underline != 0);
  log.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  log.lfCharSet = static_cast<BYTE>(charSet);
  log.lfOutPrecision = static_cast<BYTE>(outPrecision);
  log.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  log.lfQuality = static_cast<BYTE>(quality);
  log.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // strncpy adds no terminator when the name fills the space; CreateFontIndirectA sets the last
  // byte.
  if (faceName) std::strncpy(log.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirectA(&log);
}

// Generates a setter that returns the previous value and a getter; both return the fallback for a
// null DC. Values are stored unchecked. The fields live in the DC's state, so SaveDC and RestoreDC
// cover them.
#define VELMORA_DC_PROPERTY(Type, SetName, GetName, field, fallback) \
  Type SetName(HDC dc, Type value) {                                 \
    if (!dc) return fallback;                                        \
    Type previous = dc->state.field;                                 \
    dc->state.field = value;                                         \
    return previous;                                                 \
  }                                                                  \
  Type GetName(HDC dc) { return dc ? dc->state.field : fallback; }

VELMORA_DC_PROPERTY(COLORREF, SetTextColor, GetTextColor, textColor, CLR_INVALID)
VELMORA_DC_PROPERTY(COLORREF, SetBkColor, GetBkColor, bkColor, CLR_INVALID)
VELMORA_DC_PROPERTY(int, SetBkMode, GetBkMode, bkMode, 0)
VELMORA_DC_PROPERTY(UINT, SetTextAlign, GetTextAlign, textAlign, GDI_ERROR)
VELMORA_DC_PROPERTY(int, SetROP2, GetROP2, rop2, 0)
VELMORA_DC_PROPERTY(int, SetStretchBltMode, GetStretchBltMode, stretchMode, 0)
VELMORA_DC_PROPERTY(int, SetPolyFillMode, GetPolyFillMode, polyFillMode, 0)
#undef VELMORA_DC_PROPERTY

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.viewportOrg;
  // The clip is stored in device coordinates and does not move with the origin, so the visible
  // rectangles stay valid. Only logical coordinates passed in later are affected.
  dc->state.viewportOrg = POINT{x, y};
  return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, POINT* origin) {
  if (!dc || !origin) return FALSE;
  *origin = dc->state.viewportOrg;
  return TRUE;
}

BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous) {
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.brushOrg;
  dc->state.brushOrg = POINT{x, y};
  return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  if (!dc) return FALSE;
  // Read before the position is overwritten, so a caller can put it back later.
  if (previous) *previous = dc->state.position;
  dc->state.position = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, POINT* position) {
  if (!dc || !position) return FALSE;
  *position = dc->state.position;
  return TRUE;
}
