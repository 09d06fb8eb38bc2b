// Pixel-exact shapes: fills, frames, lines, polygons, pixels and block transfers.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/os/gdi/GdiObjects.h"

namespace os::gdi {

namespace {

// The type tag is checked before the cast. A null handle or another kind of object gives nullptr,
// which the fill functions take as nothing to paint.
BrushObject* BrushOf(HBRUSH brush) {
  return brush && brush->type == OBJ_BRUSH ? static_cast<BrushObject*>(brush) : nullptr;
}

PenObject* PenOf(HDC dc) {
  return dc->state.pen && dc->state.pen->type == OBJ_PEN ? static_cast<PenObject*>(dc->state.pen)
                                                        : nullptr;
}

// The hatches repeat in an 8 by 8 tile. Masking with 7 also wraps negative coordinates properly:
// -1 becomes 7, where % would give -1.
bool HatchHit(uintptr_t hatch, int x, int y) {
  int px = x & 7, py = y & 7;
  switch (hatch) {
    case HS_HORIZONTAL: return py == 0;
    case HS_VERTICAL: return px == 0;
    case HS_FDIAGONAL: return px == py;
    case HS_BDIAGONAL: return px == 7 - py;
    case HS_CROSS: return px == 0 || py == 0;
    case HS_DIAGCROSS: return px == py || px == 7 - py;
    default: return false;
  }
}

// A binary raster operation: rop2 - 1 is the truth table of (pen, destination), bit 2p+d.
uint32_t Mix(int rop2, uint32_t destination, uint32_t pen) {
  if (rop2 == R2_COPYPEN) return pen;
  // R2_NOT is 6, so its table is 5, bits 1 and 4: (~p & ~d) | (p & ~d), which is ~d whatever the
  // pen.
  unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
  uint32_t p = pen, d = destination, result = 0;
  if (table & 1) result |= ~p & ~d;
  if (table & 2) result |= ~p & d;
  if (table & 4) result |= p & ~d;
  if (table & 8) result |= p & d;
  // The complements above also flip the alpha byte, so it is made opaque again.
  return result | 0xFF000000u;
}

// Every pixel-level write goes through here: clipped to the visible rectangles of the DC.
class PixelWriter {
 public:
  explicit PixelWriter(HDC dc) : FDc(dc), FVisible(VisibleRects(dc)) {
    // With nothing visible BeginPixels is not called and FData stays null. Visible then refuses
    // every point, and the destructor has nothing to end.
    if (!FVisible.empty()) FData = BeginPixels(dc, &FStride);
    if (!FVisible.empty()) FBox = FVisible.front();
    for (const RECT& r : FVisible) {
      FBox.left = std::min(FBox.left, r.left);
      FBox.top = std::min(FBox.top, r.top);
      FBox.right = std::max(FBox.right, r.right);
      FBox.bottom = std::max(FBox.bottom, r.bottom);
    }
  }
  ~PixelWriter() {
    if (FData) EndPixels(FDc);
  }
  // A copy would call EndPixels a second time for one BeginPixels.
  PixelWriter(const PixelWriter&) = delete;
  PixelWriter& operator=(const PixelWriter&) = delete;

  bool Visible(int x, int y) const {
    // The box test is cheap and rejects far points early. With a single visible rectangle the box
    // is that rectangle, so passing it settles the matter.
    if (!FData || x < FBox.left || x >= FBox.right || y < FBox.top || y >= FBox.bottom) return false;
    if (FVisible.size() == 1) return true;
    for (const RECT& r : FVisible)
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
  }
  // Makes no bounds check: callers must have clipped the point or asked Visible first. The row
  // offset is computed in 64 bits so that it cannot overflow an int.
  uint32_t* At(int x, int y) { return FData + int64_t{y} * FStride + x; }
  // The box around everything visible (empty when nothing is).
  const RECT& Box() const { return FBox; }
  void Plot(int x, int y, uint32_t pixel, int rop2) {
    if (Visible(x, y)) *At(x, y) = Mix(rop2, *At(x, y), pixel);
  }
  // Fills [x0, x1) of row y with the brush.
  void BrushSpan(int y, int x0, int x1, const BrushObject& brush, HDC dc) {
    // With nothing visible FBox is all zero, and this test turns away every row.
    if (y < FBox.top || y >= FBox.bottom) return;
    for (const RECT& r : FVisible) {
      if (y < r.top || y >= r.bottom) continue;
      int from = std::max<int>(x0, r.left), to = std::min<int>(x1, r.right);
      if (from >= to) continue;
      uint32_t* row = At(0, y);
      if (brush.log.lbStyle == BS_HATCHED) {
        uint32_t ink = PixelOf(brush.log.lbColor), back = PixelOf(dc->state.bkColor);
        bool opaque = dc->state.bkMode == OPAQUE;
        for (int x = from; x < to; ++x) {
          // Measuring from brushOrg rather than from the filled area lets neighbouring fills
          // continue one pattern without a seam.
          bool hit = HatchHit(brush.log.lbHatch, x - dc->state.brushOrg.x, y - dc->state.brushOrg.y);
          if (hit) row[x] = ink;
          else if (opaque) row[x] = back;
        }
      } else {
        // Any style but BS_HATCHED is painted in lbColor, so callers have to filter out BS_NULL
        // themselves.
        std::fill(row + from, row + to, PixelOf(brush.log.lbColor));
      }
    }
  }

 private:
  HDC FDc;
  // A reference, not a copy: the list from VisibleRects must stay in place and unchanged while a
  // writer exists.
  const std::vector<RECT>& FVisible;
  uint32_t* FData = nullptr;
  int FStride = 0;
  RECT FBox{};
};

// Chooses between three routes. A vector DC gets the logical rectangle and takes solid brushes
// only, a solid brush on a surface is filled in one call, and what remains goes row by row through
// PixelWriter, where the hatch is worked out.
void FillWithBrush(HDC dc, const RECT& logical, HBRUSH handle) {
  BrushObject* brush = BrushOf(handle);
  if (!brush || brush->log.lbStyle == BS_NULL || RectEmpty(logical)) return;
  if (dc->vector) {
    if (brush->log.lbStyle == BS_SOLID) FillVectorRect(dc, logical, brush->log.lbColor);
    return;
  }
  RECT r = ToSurface(dc, logical);
  if (brush->log.lbStyle == BS_SOLID) {
    FillSurfaceRect(dc, r, PixelOf(brush->log.lbColor));
    return;
  }
  PixelWriter writer(dc);
  for (LONG y = r.top; y < r.bottom; ++y) writer.BrushSpan(y, r.left, r.right, *brush, dc);
}

// The on/off runs of the styled cosmetic pens.
const std::vector<int>& DashPattern(UINT style) {
  static const std::vector<int> solid{};
  static const std::vector<int> dash{18, 6};
  static const std::vector<int> dot{3, 3};
  static const std::vector<int> dashDot{9, 6, 3, 6};
  static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return solid;
  }
}

// Draws pen strokes: straight lines in surface pixels, the end point of each left out (the
// next line starts there), with the pen's style pattern running on across the lines.
class PenStroker {
 public:
  // Pen and background are read once here, so a stroker must be made after they are selected.
  // Without a pen object it draws solid black one pixel wide, and a pen width of 0 also counts as
  // 1.
  explicit PenStroker(HDC dc) : FDc(dc), FWriter(dc) {
    PenObject* pen = PenOf(dc);
    FStyle = pen ? (pen->log.lopnStyle & 0xF) : PS_SOLID;
    FWidth = pen ? std::max<int>(1, pen->log.lopnWidth.x) : 1;
    FInk = PixelOf(pen ? pen->log.lopnColor : 0);
    FBack = PixelOf(dc->state.bkColor);
    FOpaqueGaps = dc->state.bkMode == OPAQUE;
    if (FWidth > 1) FStyle = FStyle == PS_NULL ? PS_NULL : PS_SOLID;  // wide pens are solid
  }
  bool Null() const { return FStyle == PS_NULL; }

  // Takes surface coordinates, so callers convert with ToSurface first. includeEnd is for a line
  // that no other line carries on from.
  void Line(POINT a, POINT b, bool includeEnd = false) {
    if (Null()) return;
    const RECT& box = FWriter.Box();
    // A wide pen reaches beyond the line it follows, so a line just outside the box can still mark
    // pixels in it.
    int margin = FWidth + 1;
    if (std::max(a.x, b.x) < box.left - margin || std::min(a.x, b.x) >= box.right + margin ||
        std::max(a.y, b.y) < box.top - margin || std::min(a.y, b.y) >= box.bottom + margin)
      return;  // wholly outside: nothing to step through
    // Widened to 64 bits because the difference of two extreme coordinates does not fit in 32.
    if (std::abs(int64_t{b.x} - a.x) > kLongLine || std::abs(int64_t{b.y} - a.y) > kLongLine) {
      // A very long line is cut to the visible box first; only such lines can lose a pixel
      // of exactness at the cut.
      if (!ClipToBox(a, b, box, margin)) return;
      // The cut end is not a point where a following line would start, so it is drawn.
      includeEnd = true;
    }
    // Bresenham's walk, with dy held negative so one error term serves all directions. From (0,0)
    // to (3,1): dx = 3, dy = -1, err = 2. It plots (0,0), (1,0) and (2,1), then stops at (3,1)
    // without drawing it.
    int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy, x = a.x, y = a.y;
    while (true) {
      bool atEnd = x == b.x && y == b.y;
      if (atEnd && !includeEnd) break;
      Point(x, y);
      if (atEnd) break;
      // Both tests use the error from before this step, so x and y can move together in a diagonal
      // step.
      int e2 = 2 * err;
      if (e2 >= dy) { err += dy; x += sx; }
      if (e2 <= dx) { err += dx; y += sy; }
    }
  }

 private:
  static constexpr int64_t kLongLine = 1 << 15;

  // Narrows the range t0 to t1 of the line's parameter at each side of the box grown by the
  // margin. A line from (0,0) to (100000,0) against a right side at 802 gets t1 = 0.00802 and ends
  // at x = 802. False means no part lies inside, and a and b are then unchanged.
  static bool ClipToBox(POINT& a, POINT& b, const RECT& box, int margin) {
    double x0 = a.x, y0 = a.y, dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    double t0 = 0, t1 = 1;
    auto edge = [&](double p, double q) {
      // The line runs parallel to this side and never crosses it: it is either wholly on the inner
      // side or out. This also avoids dividing by zero.
      if (p == 0) return q >= 0;
      double t = q / p;
      if (p < 0) t0 = std::max(t0, t);
      else t1 = std::min(t1, t);
      return t0 <= t1;
    };
    double left = box.left - margin, right = box.right + margin, top = box.top - margin, bottom = box.bottom + margin;
    if (!edge(-dx, x0 - left) || !edge(dx, right - x0) || !edge(-dy, y0 - top) || !edge(dy, bottom - y0)) return false;
    POINT from{static_cast<LONG>(std::lround(x0 + t0 * dx)), static_cast<LONG>(std::lround(y0 + t0 * dy))};
    POINT to{static_cast<LONG>(std::lround(x0 + t1 * dx)), static_cast<LONG>(std::lround(y0 + t1 * dy))};
    a = from;
    b = to;
    return true;
  }

  // The pattern advances for points that Plot then clips away as well, so the dashes do not shift
  // with the visible area along a line being walked.
  void Point(int x, int y) {
    if (FWidth > 1) {
      Stamp(x, y);
      return;
    }
    const std::vector<int>& pattern = DashPattern(FStyle);
    bool on = true;
    if (!pattern.empty()) {
      // The state is read before it advances. With {3, 3} the third point is still drawn and moves
      // the index to 1, so points four to six form the gap.
      on = (FPatternIndex % 2) == 0;
      if (++FPatternRun >= pattern[FPatternIndex]) {
        FPatternRun = 0;
        FPatternIndex = (FPatternIndex + 1) % pattern.size();
      }
    }
    // Gaps in opaque mode get the background colour as a plain copy; rop2 applies to the ink
    // alone.
    if (on) FWriter.Plot(x, y, FInk, FDc->state.rop2);
    else if (FOpaqueGaps) FWriter.Plot(x, y, FBack, R2_COPYPEN);
  }
  // A round pen tip of the pen's width centred on the point.
  void Stamp(int cx, int cy) {
    // The half-pixel shift centres odd widths on the pixel and even widths on its upper left
    // corner. Width 3 runs from -1 to 1 with a limit of 2.5 and keeps all nine pixels. Width 4 has
    // centres at ±0.5 and ±1.5 and a limit of 4.25, so its corners at 4.5 drop out and twelve
    // remain.
    double radius = FWidth / 2.0;
    int low = -(FWidth / 2), high = low + FWidth;
    for (int j = low; j < high; ++j)
      for (int i = low; i < high; ++i) {
        double fx = i + 0.5 - (FWidth % 2 ? 0.5 : 0.0), fy = j + 0.5 - (FWidth % 2 ? 0.5 : 0.0);
        // Stamps of neighbouring points overlap, so the ink is copied and rop2 is left aside: an
        // inverting mix would flip shared pixels again and again.
        if (fx * fx + fy * fy <= radius * radius + 0.25) FWriter.Plot(cx + i, cy + j, FInk, R2_COPYPEN);
      }
  }

  HDC FDc;
  PixelWriter FWriter;
  UINT FStyle = PS_SOLID;
  int FWidth = 1;
  uint32_t FInk = 0, FBack = 0;
  bool FOpaqueGaps = false;
  // Kept between calls of Line, together with FPatternRun, so that dashes carry on around corners.
  size_t FPatternIndex = 0;
  int FPatternRun = 0;
};

// Scan-converts a polygon: a pixel is inside when its centre is, by the fill mode.
void FillPolygon(HDC dc, const std::vector<POINT>& points, HBRUSH handle) {
  BrushObject* brush = BrushOf(handle);
  if (!brush || brush->log.lbStyle == BS_NULL || points.size() < 3) return;
  LONG top = points[0].y, bottom = points[0].y;
  for (const POINT& p : points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  PixelWriter writer(dc);
  // Rows outside the visible box need no work.
  int shiftY = dc->state.viewportOrg.y + dc->origin.y;
  // The points are logical while the box is in surface pixels, so the box is shifted back to the
  // points' coordinates.
  top = std::max<LONG>(top, writer.Box().top - shiftY);
  bottom = std::min<LONG>(bottom, writer.Box().bottom - shiftY);
  struct Crossing {
    double x;
    int winding;
  };
  std::vector<Crossing> crossings;
  for (LONG y = top; y < bottom; ++y) {
    // Vertices have whole coordinates, so a row centre at y + 0.5 never passes through one, and no
    // corner can be counted twice.
    double cy = y + 0.5;
    crossings.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      POINT a = points[i], b = points[(i + 1) % points.size()];
      // A level edge cannot cross a row centre, and it would make the division below a division by
      // zero.
      if (a.y == b.y) continue;
      bool down = a.y < b.y;
      double y0 = down ? a.y : b.y, y1 = down ? b.y : a.y;
      if (cy < y0 || cy >= y1) continue;
      double t = (cy - a.y) / double(b.y - a.y);
      crossings.push_back({a.x + t * (b.x - a.x), down ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
    int winding = 0;
    for (size_t k = 0; k + 1 < crossings.size(); ++k) {
      // WINDING adds the direction of each edge, the other mode just counts crossings. Between two
      // nested outlines drawn the same way round the count is 1 in both modes; within the inner
      // one it is 2, which WINDING fills and the other mode leaves as a hole.
      winding += dc->state.polyFillMode == WINDING ? crossings[k].winding : 1;
      bool inside = dc->state.polyFillMode == WINDING ? winding != 0 : (winding % 2) != 0;
      if (!inside) continue;
      // Gives the first pixel whose centre lies at or right of x: 2.5 gives 2 and 2.6 gives 3.
      // Both ends of a span are rounded this way, so shapes sharing an edge neither overlap nor
      // leave a gap there. The clamp keeps the cast within int.
      auto column = [](double x) { return static_cast<int>(std::clamp(std::ceil(x - 0.5), -1e9, 1e9)); };
      int x0 = column(crossings[k].x), x1 = column(crossings[k + 1].x);
      POINT s0 = ToSurface(dc, x0, y), s1 = ToSurface(dc, x1, y);
      writer.BrushSpan(s0.y, s0.x, s1.x, *brush, dc);
    }
  }
}

// One stroker draws the whole outline, so the dash pattern runs on around it. Each side leaves out
// its end, which the next side draws as its start; the last side leads back to the first point.
void StrokeClosed(HDC dc, const std::vector<POINT>& points) {
  PenStroker stroker(dc);
  if (stroker.Null() || points.empty()) return;
  for (size_t i = 0; i < points.size(); ++i) {
    POINT a = points[i], b = points[(i + 1) % points.size()];
    stroker.Line(ToSurface(dc, a.x, a.y), ToSurface(dc, b.x, b.y));
  }
  // A lone point gives a line from itself to itself, which draws nothing in the loop, so it is
  // plotted here with its end included.
  if (points.size() == 1) stroker.Line(ToSurface(dc, points[0].x, points[0].y), ToSurface(dc, points[0].x, points[0].y), true);
}

uint32_t Rop3(DWORD rop, uint32_t destination, uint32_t source, uint32_t pattern) {
  switch (rop) {
    case SRCCOPY: return source;
    case SRCPAINT: return destination | source;
    case SRCAND: return destination & source;
    // The alpha bytes of two opaque pixels cancel under XOR, so alpha has to be put back.
    // DSTINVERT avoids the problem by flipping the colour bits alone.
    case SRCINVERT: return (destination ^ source) | 0xFF000000u;
    case NOTSRCCOPY: return (~source & 0x00FFFFFFu) | 0xFF000000u;
    case DSTINVERT: return destination ^ 0x00FFFFFFu;
    case PATCOPY: return pattern;
    case PATINVERT: return (destination ^ pattern) | 0xFF000000u;
    case BLACKNESS: return 0xFF000000u;
    case WHITENESS: return 0xFFFFFFFFu;
    default: return source;
  }
}

// Must agree with the cases in Rop3 that read the source: a code missing here is sent by BitBlt to
// PatBlt, which passes 0 as the source.
bool RopNeedsSource(DWORD rop) {
  return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT || rop == NOTSRCCOPY;
}

}  // namespace

}  // namespace os::gdi

using namespace os::gdi;

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!dc || !rect || !brush) return 0;
  FillWithBrush(dc, *rect, brush);
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!dc || !rect || !brush) return 0;
  const RECT& r = *rect;
  if (RectEmpty(r)) return 1;
  // The top and bottom rows take the corners and the side columns run between them, so no pixel is
  // filled twice. A 4 by 3 rectangle gets 4 + 4 + 1 + 1 = 10 pixels.
  FillWithBrush(dc, RECT{r.left, r.top, r.right, r.top + 1}, brush);
  if (r.Height() > 1) FillWithBrush(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, brush);
  // For heights of 1 and 2 this rectangle is empty and FillWithBrush ignores it.
  FillWithBrush(dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, brush);
  if (r.Width() > 1) FillWithBrush(dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, brush);
  return 1;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  if (!dc || !rect || RectEmpty(*rect)) return FALSE;
  RECT r = ToSurface(dc, *rect);
  PixelWriter writer(dc);
  // Every other pixel, by device position, each frame pixel touched exactly once.
  auto dot = [&](int x, int y) {
    // R2_NOT inverts, so a second call with the same rectangle removes the first one's dots.
    // Taking dc->origin off ties the dots to the DC's own position, not to where it lies on the
    // surface.
    if (((x - dc->origin.x) + (y - dc->origin.y)) % 2 == 0) writer.Plot(x, y, 0, R2_NOT);
  };
  const RECT& box = writer.Box();
  // Only the visible stretch is walked, which bounds the work for a huge rectangle; Plot still
  // checks each point.
  for (LONG x = std::max(r.left, box.left); x < std::min(r.right, box.right); ++x) {
    dot(x, r.top);
    // In a rectangle one pixel high both rows are the same, and inverting twice would leave
    // nothing.
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  // The corners belong to the rows above, so the columns start one below the top and end one short
  // of the last row.
  for (LONG y = std::max(r.top + 1, box.top); y < std::min(r.bottom - 1, box.bottom); ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  return TRUE;
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  if (!dc || !rect) return FALSE;
  InvertSurfaceRect(dc, ToSurface(dc, *rect));
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return FALSE;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  PenObject* pen = PenOf(dc);
  bool nullPen = !pen || (pen->log.lopnStyle & 0xF) == PS_NULL;
  if (nullPen) {
    // Without an outline the interior reaches one pixel short of right and bottom.
    FillWithBrush(dc, RECT{left, top, right - 1, bottom - 1}, dc->state.brush);
    return TRUE;
  }
  int width = std::max<int>(1, pen->log.lopnWidth.x);
  int inset = width / 2;
  // The fill comes first so that the outline lies on top of it.
  FillWithBrush(dc, RECT{left + 1, top + 1, right - 1, bottom - 1}, dc->state.brush);
  // Moves the line inwards until the pen's whole width lies within the rectangle. Stamp puts an
  // even width one pixel further to the left and top, hence the unequal amounts. With width 4 the
  // left line moves by 2 and covers left to left + 3; the right one moves by 1 and covers the last
  // four columns.
  if ((pen->log.lopnStyle & 0xF) == PS_INSIDEFRAME && width > 1) {
    left += inset;
    top += inset;
    right -= (width - 1) / 2;
    bottom -= (width - 1) / 2;
  }
  // The rectangle was too small for the inset, so no outline is drawn.
  if (right - left < 1 || bottom - top < 1) return TRUE;
  // right and bottom are exclusive, so the last column and row lie one before them.
  StrokeClosed(dc, {POINT{left, top}, POINT{right - 1, top}, POINT{right - 1, bottom - 1}, POINT{left, bottom - 1}});
  return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return FALSE;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right - left < 1 || bottom - top < 1) return TRUE;
  // Measured between pixel centres: from 0 to 10 the centre is 4.5 and the radius 4.5. The test
  // divides by radius + 0.5, so near the middle row pixel 0 is at 0.9 and inside, while pixel -1
  // is at 1.1 and outside. The minimum of 0.5 lets a box one pixel wide still hold a pixel.
  double cx = (left + right - 1) / 2.0, cy = (top + bottom - 1) / 2.0;
  double rx = std::max(0.5, (right - left - 1) / 2.0), ry = std::max(0.5, (bottom - top - 1) / 2.0);
  auto inside = [&](int x, int y) {
    double ex = (x - cx) / (rx + 0.5), ey = (y - cy) / (ry + 0.5);
    return ex * ex + ey * ey <= 1.0;
  };
  PenObject* pen = PenOf(dc);
  bool outline = pen && (pen->log.lopnStyle & 0xF) != PS_NULL;
  BrushObject* brush = BrushOf(dc->state.brush);
  PixelWriter writer(dc);
  uint32_t ink = PixelOf(pen ? pen->log.lopnColor : 0);
  // Only the part of the ellipse's box that can be seen is visited.
  POINT shift = ToSurface(dc, 0, 0);
  const RECT& box = writer.Box();
  // inside() works in logical coordinates, so the surface box is shifted back before it limits the
  // loops.
  int fromY = std::max<int>(top, box.top - shift.y), toY = std::min<int>(bottom, box.bottom - shift.y);
  int fromX = std::max<int>(left, box.left - shift.x), toX = std::min<int>(right, box.right - shift.x);
  for (int y = fromY; y < toY; ++y)
    for (int x = fromX; x < toX; ++x) {
      if (!inside(x, y)) continue;
      // An inside pixel with at least one outside neighbour above, below, left or right is on the
      // rim, which makes the outline one pixel thick.
      bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      POINT s = ToSurface(dc, x, y);
      // Without an outline the rim pixels fall through to the brush, so the interior then reaches
      // the full edge.
      if (edge && outline) writer.Plot(s.x, s.y, ink, dc->state.rop2);
      else if (brush && brush->log.lbStyle != BS_NULL) writer.BrushSpan(s.y, s.x, s.x + 1, *brush, dc);
    }
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  if (!dc) return FALSE;
  POINT from = dc->state.position;
  if (dc->vector) {
    StrokeVectorLine(dc, from, POINT{x, y});
  } else {
    // A new stroker for each call starts the dash pattern afresh; Polyline keeps one stroker for
    // its whole run of lines.
    PenStroker stroker(dc);
    stroker.Line(ToSurface(dc, from.x, from.y), ToSurface(dc, x, y));
  }
  // The position moves on even when nothing was visible, since the next LineTo starts from it.
  dc->state.position = POINT{x, y};
  return TRUE;
}

// Neither reads nor moves the current position. The last point given is left undrawn, as with
// LineTo.
BOOL Polyline(HDC dc, const POINT* points, int count) {
  if (!dc || !points || count < 2) return FALSE;
  PenStroker stroker(dc);
  for (int i = 0; i + 1 < count; ++i)
    stroker.Line(ToSurface(dc, points[i].x, points[i].y), ToSurface(dc, points[i + 1].x, points[i + 1].y));
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  if (!dc || !points || count < 2) return FALSE;
  std::vector<POINT> list(points, points + count);
  // Filled before it is stroked, so the outline stays on top. Two points are accepted but have no
  // interior: FillPolygon returns at once and only the stroke is drawn.
  FillPolygon(dc, list, dc->state.brush);
  StrokeClosed(dc, list);
  return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  if (!dc) return CLR_INVALID;
  POINT s = ToSurface(dc, x, y);
  PixelWriter writer(dc);
  // Must come before At, which would otherwise index outside the pixels.
  if (!writer.Visible(s.x, s.y)) return CLR_INVALID;
  *writer.At(s.x, s.y) = PixelOf(color);
  return color;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  if (!dc || !dc->surface) return CLR_INVALID;
  POINT s = ToSurface(dc, x, y);
  bool visible = false;
  // Reads follow the same clipping as writes, and the check also keeps the index below within the
  // visible area.
  for (const RECT& r : VisibleRects(dc))
    if (s.x >= r.left && s.x < r.right && s.y >= r.top && s.y < r.bottom) visible = true;
  if (!visible) return CLR_INVALID;
  int stride = 0;
  uint32_t* data = SurfacePixels(dc->surface, &stride);
  return ColorOfPixel(data[int64_t{s.y} * stride + s.x]);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  if (!dc) return FALSE;
  RECT r{x, y, x + width, y + height};
  // A negative extent reaches back from the start point: x = 10 with width -4 covers 6 to 9.
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  BrushObject* brush = BrushOf(dc->state.brush);
  // The pattern is one flat colour: a hatched brush counts as its lbColor, and a null or absent
  // brush as black.
  uint32_t pattern = brush && brush->log.lbStyle != BS_NULL ? PixelOf(brush->log.lbColor) : 0xFF000000u;
  PixelWriter writer(dc);
  RECT s = IntersectRects(ToSurface(dc, r), writer.Box());
  // The box can span gaps between visible rectangles, so each pixel is still checked.
  for (LONG py = s.top; py < s.bottom; ++py)
    for (LONG px = s.left; px < s.right; ++px)
      if (writer.Visible(px, py)) *writer.At(px, py) = Rop3(rop, *writer.At(px, py), 0, pattern);
  return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
  if (!dest || width <= 0 || height <= 0) return FALSE;
  if (!RopNeedsSource(rop)) return PatBlt(dest, x, y, width, height, rop);
  if (!source || !source->surface || !dest->surface) return FALSE;
  // Only the part that can land on the destination is copied.
  {
    RECT visibleBox{};
    bool any = false;
    for (const RECT& v : VisibleRects(dest)) {
      visibleBox = any ? RECT{std::min(visibleBox.left, v.left), std::min(visibleBox.top, v.top),
                              std::max(visibleBox.right, v.right), std::max(visibleBox.bottom, v.bottom)}
                       : v;
      any = true;
    }
    // A fully hidden destination counts as success, not failure.
    if (!any) return TRUE;
    POINT at = ToSurface(dest, x, y);
    RECT target = IntersectRects(RECT{at.x, at.y, at.x + width, at.y + height}, visibleBox);
    if (RectEmpty(target)) return TRUE;
    // Source and destination move by the same amount, so each pixel keeps its partner. For a
    // target starting at surface column -5 with width 20 and a visible box from 0, both advance by
    // 5 and the width becomes 15.
    sourceX += target.left - at.x;
    sourceY += target.top - at.y;
    x += target.left - at.x;
    y += target.top - at.y;
    width = target.Width();
    height = target.Height();
  }
  POINT from = ToSurface(source, sourceX, sourceY);
  os::Surface* src = source->surface;
  // Copy the source block first, so overlapping copies on one surface come out right.
  int srcStride = 0;
  const uint32_t* srcData = os::SurfacePixels(src, &srcStride);
  std::vector<uint32_t> block(static_cast<size_t>(width) * height);
  // Marks the block pixels that really came from the source image. The others leave the
  // destination alone instead of being combined as zero.
  std::vector<uint8_t> present(block.size());
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      int sx = from.x + i, sy = from.y + j;
      if (sx < 0 || sy < 0 || sx >= src->width || sy >= src->height) continue;
      block[size_t(j) * width + i] = srcData[int64_t{sy} * srcStride + sx];
      present[size_t(j) * width + i] = 1;
    }
  BrushObject* brush = BrushOf(dest->state.brush);
  uint32_t pattern = brush && brush->log.lbStyle != BS_NULL ? PixelOf(brush->log.lbColor) : 0xFF000000u;
  POINT to = ToSurface(dest, x, y);
  PixelWriter writer(dest);
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      size_t k = size_t(j) * width + i;
      if (!present[k] || !writer.Visible(to.x + i, to.y + j)) continue;
      uint32_t* d = writer.At(to.x + i, to.y + j);
      *d = Rop3(rop, *d, block[k], pattern);
    }
  return TRUE;
}

// FIXME: mirroring (negative extents) is not drawn; nothing in the tree asks for it yet.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop) {
  if (!dest || !source || !source->surface || !dest->surface) return FALSE;
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return FALSE;
  // At equal size no scaling is needed, and BitBlt copies pixel for pixel under the given rop.
  if (width == sourceWidth && height == sourceHeight)
    return BitBlt(dest, x, y, width, height, source, sourceX, sourceY, rop);
  // Pixels outside the source image are not there to copy: keep to the part that is, at the
  // place it maps to.
  POINT sourceOrigin = ToSurface(source, 0, 0);
  // The source image's bounds in the source DC's logical coordinates. With an origin of 10 and an
  // image 100 wide they run from -10 to 90.
  RECT available{-sourceOrigin.x, -sourceOrigin.y, source->surface->width - sourceOrigin.x,
                 source->surface->height - sourceOrigin.y};
  RECT wanted = IntersectRects(RECT{sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight}, available);
  if (RectEmpty(wanted)) return TRUE;
  // Taken from the sizes asked for, not the cropped ones, so cropping does not change the
  // magnification.
  double scaleX = double(width) / sourceWidth, scaleY = double(height) / sourceHeight;

  // Take the source block into its own image so Cairo never samples beyond it; a block that is
  // the whole source image, and not the destination too, is sampled where it is.
  const POINT blockAt = ToSurface(source, wanted.left, wanted.top);
  const bool wholeSource = source->surface != dest->surface && blockAt.x == 0 && blockAt.y == 0 && wanted.Width() == source->surface->width &&
                           wanted.Height() == source->surface->height;
  // Declared outside the branch because block points to its surface, which is still sampled by the
  // fill further down.
  std::unique_ptr<BitmapObject> bitmap;
  os::Surface* block = source->surface;
  if (!wholeSource) {
    block = os::CreateSurface(wanted.Width(), wanted.Height());
    bitmap = std::make_unique<BitmapObject>();
    bitmap->surface = block;
    HDC blockDC = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(blockDC, bitmap.get());
    BitBlt(blockDC, 0, 0, wanted.Width(), wanted.Height(), source, wanted.left, wanted.top, SRCCOPY);
    // The bitmap is taken out of the DC before the DC is deleted, as GDI requires for selected
    // objects.
    SelectObject(blockDC, old);
    DeleteDC(blockDC);
  }

  cairo_t* cr = CairoFor(dest);
  // The transform, source, operator and antialiasing set below must not linger for the next user
  // of this context.
  cairo_save(cr);
  POINT to = ToSurface(dest, x, y);
  // Comes before the scale so the offset counts destination pixels. With sourceX = -10 and a scale
  // of 2, the crop starts at 0 and is placed (0 + 10) * 2 = 20 pixels to the right.
  cairo_translate(cr, to.x + (wanted.left - sourceX) * scaleX, to.y + (wanted.top - sourceY) * scaleY);
  cairo_scale(cr, scaleX, scaleY);
  cairo_surface_flush(block->image);
  cairo_set_source_surface(cr, block->image, 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(cr);
  // Filtering near the border reads repeated edge pixels rather than transparent ones, which would
  // fade the edge. The pattern belongs to the context, so it is not destroyed here, and it exists
  // only after the source is set.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, dest->state.stretchMode == COLORONCOLOR ? CAIRO_FILTER_NEAREST
                                                                           : CAIRO_FILTER_GOOD);
  // Replaces the destination instead of blending over it.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);  // whole pixels at the block's edges
  // Given in source pixels; the scale above stretches it to the destination size.
  cairo_rectangle(cr, 0, 0, wanted.Width(), wanted.Height());
  cairo_fill(cr);
  cairo_restore(cr);
  // Finishes any pending drawing, so that code reading the pixels directly sees the result.
  cairo_surface_flush(dest->surface->image);
  return TRUE;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  if (!dc || !region || region->type != OBJ_REGION) return FALSE;
  // A region's rectangles do not overlap, so no pixel is painted twice.
  for (const RECT& r : static_cast<RegionObject*>(region)->region.Rects()) FillWithBrush(dc, r, brush);
  return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
  if (!dc || !region || region->type != OBJ_REGION) return FALSE;
  const Region& inner = static_cast<RegionObject*>(region)->region;
  // The frame is the region less the region shrunk by the frame's width and height.
  Region shrunk = inner;
  // Each copy is shifted from inner, not from shrunk, so a pixel stays only if the points at the
  // frame's distance on both sides are in the region too. For columns 0 to 10 and width 2 the
  // copies are -2 to 8 and 2 to 12, leaving 2 to 8; the frame is then columns 0, 1, 8 and 9.
  for (int dx : {-width, width}) {
    Region moved = inner;
    moved.Offset(dx, 0);
    shrunk = Region::Combine(shrunk, moved, RGN_AND);
  }
  for (int dy : {-height, height}) {
    Region moved = inner;
    moved.Offset(0, dy);
    shrunk = Region::Combine(shrunk, moved, RGN_AND);
  }
  Region frame = Region::Combine(inner, shrunk, RGN_DIFF);
  for (const RECT& r : frame.Rects()) FillWithBrush(dc, r, brush);
  return TRUE;
}
