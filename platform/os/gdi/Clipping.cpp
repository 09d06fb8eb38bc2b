// Region objects and the clip region of a device context.

#include <algorithm>

#include "platform/os/gdi/GdiObjects.h"

using namespace os::gdi;

namespace {

// Checks the type tag before the downcast, so a null handle and a handle to a pen, font or other
// object both come back as null. Callers need just the one test.
RegionObject* RegionOf(HRGN region) {
  return region && region->type == OBJ_REGION ? static_cast<RegionObject*>(region) : nullptr;
}

// Accepts corners in either order: (10, 20, 0, 5) becomes {0, 5, 10, 20}.
RECT Normalized(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// The DC's clip in device coordinates, or everything the DC can reach when it has none.
Region ClipOrAll(HDC dc) {
  if (dc->state.clip) return *dc->state.clip;
  // Combining needs a region to start from. 1 << 28 is far beyond any surface yet leaves headroom
  // for adding origins in 32-bit arithmetic.
  return Region(RECT{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28});
}

// Clip changes in this file end here, because the cached visible rectangles must be dropped with
// the old clip. nullopt removes the clip and reports SIMPLEREGION. The std::max keeps an empty
// clip from being reported as ERROR, which is lower than NULLREGION.
int SetClip(HDC dc, std::optional<Region> clip) {
  dc->state.clip = std::move(clip);
  InvalidateVisible(dc);
  return dc->state.clip ? std::max(dc->state.clip->Type(), NULLREGION) : SIMPLEREGION;
}

// Logical to device coordinates: with a viewport origin of (5, 5), {0, 0, 10, 10} becomes {5, 5,
// 15, 15}. The DC's origin on its surface is not added here; VisibleRects does that.
RECT ToDevice(HDC dc, const RECT& r) {
  return RECT{r.left + dc->state.viewportOrg.x, r.top + dc->state.viewportOrg.y,
              r.right + dc->state.viewportOrg.x, r.bottom + dc->state.viewportOrg.y};
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto region = std::make_unique<RegionObject>();
  region->region = Region(Normalized(left, top, right, bottom));
  // The caller owns the region and frees it with DeleteObject.
  return region.release();
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode) {
  RegionObject* d = RegionOf(dest);
  RegionObject* a = RegionOf(source1);
  RegionObject* b = RegionOf(source2);
  // RGN_COPY needs no second source. On ERROR the destination keeps its old contents.
  if (!d || !a || (mode != RGN_COPY && !b) || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  // The result is worked out before it is assigned, so dest may also be one of the sources.
  d->region = mode == RGN_COPY ? a->region : Region::Combine(a->region, b->region, mode);
  return d->region.Type();
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  RegionObject* r = RegionOf(region);
  if (!r) return FALSE;
  r->region = Region(Normalized(left, top, right, bottom));
  return TRUE;
}

int OffsetRgn(HRGN region, int dx, int dy) {
  RegionObject* r = RegionOf(region);
  if (!r) return ERROR;
  r->region.Offset(dx, dy);
  return r->region.Type();
}

int GetRgnBox(HRGN region, RECT* box) {
  RegionObject* r = RegionOf(region);
  if (!r || !box) return ERROR;
  *box = r->region.Box();
  return r->region.Type();
}

BOOL PtInRegion(HRGN region, int x, int y) {
  RegionObject* r = RegionOf(region);
  return r && r->region.Contains(x, y);
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  RegionObject* r = RegionOf(region);
  return r && rect && r->region.Intersects(*rect);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  RegionObject* ra = RegionOf(a);
  RegionObject* rb = RegionOf(b);
  return ra && rb && ra->region == rb->region;
}

// Returns -1 for bad handles, 0 when the DC has no clip (the region is left as it was) and 1 after
// copying. The copy is in device coordinates; the viewport origin is not taken off.
int GetClipRgn(HDC dc, HRGN region) {
  RegionObject* r = RegionOf(region);
  if (!dc || !r) return -1;
  if (!dc->state.clip) return 0;
  r->region = *dc->state.clip;
  return 1;
}

int SelectClipRgn(HDC dc, HRGN region) {
  if (!dc) return ERROR;
  // A null region removes the clip, whereas a handle of another type is an error and leaves the
  // clip alone.
  if (!region) return SetClip(dc, std::nullopt);
  RegionObject* r = RegionOf(region);
  if (!r) return ERROR;
  // The DC keeps a copy, so the caller may change or delete its region afterwards. Its coordinates
  // are taken as device coordinates, unlike those of IntersectClipRect.
  return SetClip(dc, r->region);
}

int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
  if (!dc) return ERROR;
  if (!region) {
    // Without a region there is nothing to combine, so null has a meaning for RGN_COPY alone:
    // remove the clip.
    if (mode != RGN_COPY) return ERROR;
    return SetClip(dc, std::nullopt);
  }
  RegionObject* r = RegionOf(region);
  if (!r || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (mode == RGN_COPY) return SetClip(dc, r->region);
  return SetClip(dc, Region::Combine(ClipOrAll(dc), r->region, mode));
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return ERROR;
  // The rectangle is logical and the stored clip is in device coordinates, so it is converted
  // before the two are combined.
  Region rect(ToDevice(dc, Normalized(left, top, right, bottom)));
  return SetClip(dc, Region::Combine(ClipOrAll(dc), rect, RGN_AND));
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return ERROR;
  Region rect(ToDevice(dc, Normalized(left, top, right, bottom)));
  // On a DC without a clip this cuts a hole in the very large rectangle of ClipOrAll, and the DC
  // has a clip from then on.
  return SetClip(dc, Region::Combine(ClipOrAll(dc), rect, RGN_DIFF));
}

int GetClipBox(HDC dc, RECT* rect) {
  if (!dc || !rect) return ERROR;
  const std::vector<RECT>& visible = VisibleRects(dc);
  Region area;
  // Joined into one region so that both the bounding box and the type (empty, simple or complex)
  // can be read from it.
  for (const RECT& r : visible) area = Region::Combine(area, Region(r), RGN_OR);
  RECT box = area.Box();
  // Visible rectangles are in surface coordinates, so both origins come off again. With origin
  // (100, 50) and viewport (10, 0), a visible {100, 50, 300, 250} is returned as {-10, 0, 190,
  // 200}.
  int dx = dc->origin.x + dc->state.viewportOrg.x, dy = dc->origin.y + dc->state.viewportOrg.y;
  *rect = area.Empty() ? RECT{} : RECT{box.left - dx, box.top - dy, box.right - dx, box.bottom - dy};
  return area.Type();
}

BOOL PtVisible(HDC dc, int x, int y) {
  if (!dc) return FALSE;
  POINT s = ToSurface(dc, x, y);
  for (const RECT& r : VisibleRects(dc))
    if (s.x >= r.left && s.x < r.right && s.y >= r.top && s.y < r.bottom) return TRUE;
  return FALSE;
}

BOOL RectVisible(HDC dc, const RECT* rect) {
  if (!dc || !rect) return FALSE;
  // One shared pixel with any visible rectangle is enough; the rectangle need not be wholly
  // visible.
  RECT s = ToSurface(dc, *rect);
  for (const RECT& r : VisibleRects(dc))
    if (!RectEmpty(IntersectRects(r, s))) return TRUE;
  return FALSE;
}

// Rectangles ------------------------------------------------------------------------------------

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(RECT* dest, const RECT* source) {
  if (!dest || !source) return FALSE;
  *dest = *source;
  return TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL InflateRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  // Negative amounts shrink. Nothing stops the edges from crossing: {0, 0, 4, 4} inflated by -3 is
  // {3, 3, 1, 1}.
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  RECT r = IntersectRects(*a, *b);
  *dest = r;
  return !RectEmpty(r);
}

BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  // An empty rectangle adds nothing to the union, wherever it lies; otherwise {0, 0, 0, 0} would
  // pull the result to the origin.
  if (RectEmpty(*a)) *dest = RectEmpty(*b) ? RECT{} : *b;
  else if (RectEmpty(*b)) *dest = *a;
  else
    *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
  return !RectEmpty(*dest);
}

BOOL SubtractRect(RECT* dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  // Only a remainder that is itself one rectangle is taken off; otherwise the source stays.
  Region rest = Region::Combine(Region(*a), Region(*b), RGN_DIFF);
  // The remainder is one rectangle exactly when its area fills its box. {0, 0, 10, 10} less {0, 0,
  // 4, 10} has area 60 in a box of 60, so {4, 0, 10, 10} is stored. Less {0, 0, 4, 4} it has 84 in
  // a box of 100, so the source is kept.
  LONG area = 0;
  for (const RECT& r : rest.Rects()) area += r.Width() * r.Height();
  RECT box = rest.Box();
  if (rest.Empty()) *dest = RECT{};
  else if (area == box.Width() * box.Height()) *dest = box;
  else *dest = *a;
  return !RectEmpty(*dest);
}

// Null counts as empty.
BOOL IsRectEmpty(const RECT* rect) { return !rect || RectEmpty(*rect); }

BOOL EqualRect(const RECT* a, const RECT* b) { return a && b && *a == *b; }

// Left and top edges are inside, right and bottom outside, so adjoining rectangles never both
// claim a point.
BOOL PtInRect(const RECT* rect, POINT point) {
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
         point.y < rect->bottom;
}
