// Bevels (DrawEdge), the standard control images (DrawFrameControl), bitmaps and the system
// check-box bitmap.

#include <algorithm>
#include <cstring>

#include "platform/os/gdi/GdiObjects.h"

using namespace os::gdi;

namespace {

// Takes logical coordinates with right and bottom exclusive; ToSurface adds the viewport and DC
// origins, and FillSurfaceRect keeps the result within the visible area.
void Fill(HDC dc, RECT r, COLORREF color) {
  if (RectEmpty(r)) return;
  FillSurfaceRect(dc, ToSurface(dc, r), PixelOf(color));
}

void Pixel(HDC dc, int x, int y, COLORREF color) { Fill(dc, RECT{x, y, x + 1, y + 1}, color); }

// One ring of a bevel: top and left in `light`, bottom and right in `dark`, corners where
// they meet belonging to the dark side.
void Ring(HDC dc, const RECT& r, COLORREF light, COLORREF dark, UINT sides) {
  if (sides & BF_TOP) Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, light);
  if (sides & BF_LEFT) Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, light);
  // Bottom and right come last so that they overwrite the shared corners: on a 10 x 10 rectangle
  // pixel (9, 0) is first light, then dark.
  if (sides & BF_BOTTOM) Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, dark);
  if (sides & BF_RIGHT) Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, dark);
}

// Steps in only on the sides that were drawn, so a side left out of a bevel stays flush for the
// next ring and the middle fill.
void Shrink(RECT& r, UINT sides) {
  if (sides & BF_LEFT) ++r.left;
  if (sides & BF_TOP) ++r.top;
  if (sides & BF_RIGHT) --r.right;
  if (sides & BF_BOTTOM) --r.bottom;
}

// An odd spare pixel goes to the right or bottom: in a 20 x 13 rectangle the side is 13, with 3
// pixels free on the left and 4 on the right.
RECT CenteredSquare(const RECT& r) {
  int side = std::min(r.right - r.left, r.bottom - r.top);
  int left = r.left + (r.right - r.left - side) / 2;
  int top = r.top + (r.bottom - r.top - side) / 2;
  return RECT{left, top, left + side, top + side};
}

// The classic check mark, 7 x 7.
constexpr const char* kCheckMark[7] = {
    "......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#....",
};

void CheckMark(HDC dc, const RECT& box, COLORREF color) {
  int left = box.left + (box.right - box.left - 7) / 2;
  int top = box.top + (box.bottom - box.top - 7) / 2;
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x)
      if (kCheckMark[y][x] == '#') Pixel(dc, left + x, top + y, color);
}

void CheckBox(HDC dc, const RECT& rect, UINT state) {
  RECT box = CenteredSquare(rect);
  bool inactive = state & DFCS_INACTIVE;
  bool pushed = state & DFCS_PUSHED;
  bool checked = (state & DFCS_CHECKED) != 0;
  // The third state needs both flags; DFCS_BUTTON3STATE without DFCS_CHECKED draws an empty box.
  bool grayedCheck = (state & DFCS_BUTTON3STATE) && checked;
  COLORREF interior = (inactive || pushed || grayedCheck) ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW);
  // DFCS_FLAT is tested before DFCS_MONO, so it wins when both are set.
  if (state & DFCS_FLAT) {
    // Two lines, the inner one dark: a look of its own, not the one-pixel grey frame that
    // flat borders elsewhere have and that callers draw around a box themselves.
    Ring(dc, box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW), BF_RECT);
    Shrink(box, BF_RECT);
    Ring(dc, box, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DDKSHADOW), BF_RECT);
    Shrink(box, BF_RECT);
  } else if (state & DFCS_MONO) {
    // One ring instead of two, so a 13 pixel box keeps an 11 pixel interior where the other looks
    // leave 9.
    Ring(dc, box, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME), BF_RECT);
    Shrink(box, BF_RECT);
  } else {
    // The shadow colour is passed as the light side and the highlight as the dark one, which makes
    // the box look sunken.
    Ring(dc, box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT), BF_RECT);
    Shrink(box, BF_RECT);
    Ring(dc, box, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT), BF_RECT);
    Shrink(box, BF_RECT);
  }
  // The interior is filled after the rings have shrunk the box and before the mark, which would
  // otherwise be painted over.
  Fill(dc, box, interior);
  if (checked) {
    COLORREF ink = inactive || grayedCheck ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_WINDOWTEXT);
    CheckMark(dc, box, ink);
  }
}

// Tests each pixel of the square by its squared distance from the centre. For a side of 13 the
// centre is 6 and the radius 6.5: distances above 5.3 form the rim, and those up to about 2.17 the
// dot of a checked button.
void RadioButton(HDC dc, const RECT& rect, UINT state) {
  RECT box = CenteredSquare(rect);
  int side = box.right - box.left;
  double c = (side - 1) / 2.0, radius = side / 2.0;
  bool inactive = state & DFCS_INACTIVE;
  COLORREF interior = inactive || (state & DFCS_PUSHED) ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      double dx = x - c, dy = y - c, d2 = dx * dx + dy * dy;
      // Pixels outside the circle are left as they were, so the caller's background shows in the
      // corners.
      if (d2 > radius * radius) continue;
      bool rim = d2 > (radius - 1.2) * (radius - 1.2);
      // Splits the rim along the diagonal from bottom left to top right; pixels exactly on it
      // count as lower right.
      bool upperLeft = dx + dy < 0;
      COLORREF color = interior;
      if (rim) color = upperLeft ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_BTNHIGHLIGHT);
      if ((state & DFCS_CHECKED) && d2 <= (radius / 3) * (radius / 3))
        color = inactive ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_WINDOWTEXT);
      Pixel(dc, box.left + x, box.top + y, color);
    }
}

// The rectangle is a copy, so shrinking it does not reach the caller. The flat look is the same
// whether or not the button is pushed or checked.
void PushButton(HDC dc, RECT rect, UINT state) {
  if (state & DFCS_FLAT) {
    Ring(dc, rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW), BF_RECT);
    Shrink(rect, BF_RECT);
    Fill(dc, rect, GetSysColor(COLOR_BTNFACE));
    return;
  }
  UINT edge = (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED;
  DrawEdge(dc, &rect, edge, BF_RECT | BF_MIDDLE);
}

// Builds a triangle from rows 1, 3, 5 and so on pixels wide, starting at the tip. In a 12 x 12
// area from 2 to 14 the height is 3 and the centre 7, so an up arrow has its tip at row 6 and its
// base at row 8, columns 5 to 9.
void Arrow(HDC dc, const RECT& rect, UINT kind, COLORREF color, int shift) {
  int side = std::min(rect.right - rect.left, rect.bottom - rect.top);
  int height = std::max(2, (side + 1) / 4);
  // The shift moves the arrow right and down together, for the pushed and the embossed looks.
  int cx = (rect.left + rect.right - 1) / 2 + shift, cy = (rect.top + rect.bottom - 1) / 2 + shift;
  for (int i = 0; i < height; ++i) {
    int half = i;  // row i of the triangle, counted from its tip
    switch (kind) {
      case DFCS_SCROLLUP: Fill(dc, RECT{cx - half, cy - height / 2 + i, cx + half + 1, cy - height / 2 + i + 1}, color); break;
      case DFCS_SCROLLDOWN:
      case DFCS_SCROLLCOMBOBOX: Fill(dc, RECT{cx - half, cy + height / 2 - i, cx + half + 1, cy + height / 2 - i + 1}, color); break;
      case DFCS_SCROLLLEFT: Fill(dc, RECT{cx - height / 2 + i, cy - half, cx - height / 2 + i + 1, cy + half + 1}, color); break;
      case DFCS_SCROLLRIGHT: Fill(dc, RECT{cx + height / 2 - i, cy - half, cx + height / 2 - i + 1, cy + half + 1}, color); break;
      default: break;
    }
  }
}

void ScrollPart(HDC dc, RECT rect, UINT state) {
  // The low byte is a number, not a set of flags: DFCS_SCROLLUP is 0, so kinds have to be compared
  // whole.
  UINT kind = state & 0xFF;
  if (kind == DFCS_SCROLLSIZEGRIP) {
    Fill(dc, rect, GetSysColor(COLOR_BTNFACE));
    int size = std::min(rect.right - rect.left, rect.bottom - rect.top);
    // Each k is one diagonal stripe rising to the right, one highlight and two shadow pixels wide;
    // the step of 4 leaves one face-coloured pixel between stripes. A size of 13 gives k = 2, 6
    // and 10.
    for (int k = 2; k + 1 < size; k += 4)
      for (int i = 0; i < k; ++i) {
        Pixel(dc, rect.right - 1 - k + i, rect.bottom - 1 - i, GetSysColor(COLOR_BTNHIGHLIGHT));
        Pixel(dc, rect.right - k + i, rect.bottom - 1 - i, GetSysColor(COLOR_BTNSHADOW));
        Pixel(dc, rect.right + 1 - k + i, rect.bottom - 1 - i, GetSysColor(COLOR_BTNSHADOW));
      }
    return;
  }
  bool pushed = state & DFCS_PUSHED;
  if (pushed || (state & DFCS_FLAT)) {
    Ring(dc, rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW), BF_RECT);
    Shrink(rect, BF_RECT);
    Fill(dc, rect, GetSysColor(COLOR_BTNFACE));
  } else {
    // BF_ADJUST shrinks the local rectangle to the inside of the bevel, and the arrow is then
    // centred in that.
    DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  }
  int shift = pushed ? 1 : 0;
  if (state & DFCS_INACTIVE) {
    // The highlight copy goes down first, one pixel further right and down, so the shadow copy
    // covers all but its edge and the arrow looks engraved.
    Arrow(dc, rect, kind, GetSysColor(COLOR_BTNHIGHLIGHT), shift + 1);
    Arrow(dc, rect, kind, GetSysColor(COLOR_BTNSHADOW), shift);
  } else {
    Arrow(dc, rect, kind, GetSysColor(COLOR_BTNTEXT), shift);
  }
}

// Negative sizes are raised to 0. Ownership of the object passes to the caller.
BitmapObject* NewBitmap(int width, int height, int bitsPixel) {
  auto bitmap = std::make_unique<BitmapObject>();
  bitmap->surface = os::CreateSurface(std::max(width, 0), std::max(height, 0));
  bitmap->bitsPixel = bitsPixel;
  return bitmap.release();
}

}  // namespace

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
  if (!dc || !rect) return FALSE;
  RECT r = *rect;
  UINT sides = flags & BF_RECT;
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  auto ring = [&](UINT raised, UINT sunken, COLORREF raisedLight, COLORREF raisedDark,
                  COLORREF sunkenLight, COLORREF sunkenDark) {
    // A ring not asked for neither draws nor shrinks, so the next one takes its place at the outer
    // edge.
    if (!(edge & (raised | sunken))) return;
    if (flags & BF_MONO) {
      Ring(dc, r, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME), sides);
    } else if (flags & BF_FLAT) {
      Ring(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW), sides);
    } else if (edge & raised) {
      Ring(dc, r, raisedLight, raisedDark, sides);
    } else {
      Ring(dc, r, sunkenLight, sunkenDark, sides);
    }
    // Done for the mono and flat looks too, so the inner rectangle has the same size whichever
    // colours were used.
    Shrink(r, sides);
  };
  bool soft = flags & BF_SOFT;
  // The outer ring must come first, as the inner one is drawn in the rectangle it leaves. BF_SOFT
  // swaps the light colours of the two raised rings.
  ring(BDR_RAISEDOUTER, BDR_SUNKENOUTER, GetSysColor(soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT),
       GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  ring(BDR_RAISEDINNER, BDR_SUNKENINNER, GetSysColor(soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT),
       GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
  if (flags & BF_MIDDLE) Fill(dc, r, (flags & BF_MONO) ? GetSysColor(COLOR_WINDOW) : face);
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
  if (!dc || !rect) return FALSE;
  switch (type) {
    case DFC_BUTTON:
      // DFCS_BUTTONCHECK is 0 and cannot be tested as a bit, so check boxes, three-state ones
      // included, are what remains after push and radio buttons.
      if (state & DFCS_BUTTONPUSH) PushButton(dc, *rect, state);
      else if (state & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE)) RadioButton(dc, *rect, state);
      else CheckBox(dc, *rect, state);
      return TRUE;
    case DFC_SCROLL:
      ScrollPart(dc, *rect, state);
      return TRUE;
    default:
      return FALSE;
  }
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (width < 0 || height < 0) return nullptr;
  int bits = 32;
  // A memory DC that still holds its stock bitmap counts as monochrome, as in Windows; select a
  // real bitmap first to get 32 here. The depth is only recorded on the object.
  if (dc && dc->memory && dc->bitmap && dc->bitmap->stock) bits = 1;
  return NewBitmap(width, height, bits);
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits) {
  if (width < 0 || height < 0) return nullptr;
  BitmapObject* bitmap = NewBitmap(width, height, static_cast<int>(bitsPerPixel ? bitsPerPixel : 32));
  if (bits && width > 0 && height > 0) {
    int stride = 0;
    uint32_t* data = os::SurfacePixels(bitmap->surface, &stride);
    const uint32_t* from = static_cast<const uint32_t*>(bits);
    // Source rows are packed at `width` pixels while the surface has its own stride, also in
    // pixels. The top byte is forced to opaque: 0x00112233 is stored as 0xFF112233.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) data[int64_t{y} * stride + x] = from[int64_t{y} * width + x] | 0xFF000000u;
    os::MarkSurfaceDirty(bitmap->surface);
  }
  return bitmap;
}

HBITMAP LoadBitmapA(HINSTANCE instance, const char* name) {
  if (instance) return nullptr;
  // The name pointer carries a number here, not a string, so it must not be read as text.
  if (reinterpret_cast<uintptr_t>(name) != OBM_CHECKBOXES) return nullptr;
  // Four columns, three rows of 13 x 13: check boxes, radio buttons, three-state boxes; in each
  // row clear, checked, pushed clear, pushed checked.
  constexpr int kSide = 13;
  HBITMAP bitmap = NewBitmap(4 * kSide, 3 * kSide, 32);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 4 * kSide, 3 * kSide};
  // Radio buttons leave the corners of their cells unpainted, so the face colour has to be there
  // beforehand.
  Fill(dc, all, GetSysColor(COLOR_BTNFACE));
  const UINT rows[3] = {DFCS_BUTTONCHECK, DFCS_BUTTONRADIO, DFCS_BUTTON3STATE};
  const UINT columns[4] = {0, DFCS_CHECKED, DFCS_PUSHED, DFCS_PUSHED | DFCS_CHECKED};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) {
      RECT cell{column * kSide, row * kSide, (column + 1) * kSide, (row + 1) * kSide};
      // Row 1, column 3 covers (39, 13) to (52, 26) and holds the pushed, checked radio button.
      DrawFrameControl(dc, &cell, DFC_BUTTON, rows[row] | columns[column]);
    }
  // The bitmap is taken out of the DC before the DC goes, so the caller receives one that no DC
  // holds.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}
