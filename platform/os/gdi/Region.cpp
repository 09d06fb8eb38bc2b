/*
 * Combines, queries and moves pixel areas kept as lists of half-open rectangles. Combine cuts both
 * operands at every top and bottom edge, collects their spans for each resulting band with
 * SpansIn, and lets Inside and Apply decide each piece between neighbouring x edges. Touching
 * pieces and repeated bands are merged as they are added, which keeps the list short and in order
 * from top to bottom and left to right. The queries simply scan that list.
 */
#include "platform/os/gdi/Region.h"

#include <algorithm>

#include "platform/os/WinGdi.h"

namespace os::gdi {

namespace {

struct Span {
  LONG left, right;
};

// The x-spans of `region` that cover the band [top, bottom); bands never straddle an edge
// because the caller splits at every top and bottom of both regions.
std::vector<Span> SpansIn(const Region& region, LONG top, LONG bottom) {
  std::vector<Span> spans;
  for (const RECT& r : region.Rects())
    if (r.top <= top && r.bottom >= bottom) spans.push_back({r.left, r.right});
  return spans;
}

// Spans include their left edge and exclude their right one, so the test at a piece's left end
// speaks for the whole piece.
bool Inside(const std::vector<Span>& spans, LONG x) {
  for (const Span& s : spans)
    if (x >= s.left && x < s.right) return true;
  return false;
}

bool Apply(int mode, bool a, bool b) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    // An unknown mode keeps the first operand.
    default: return a;
  }
}

}  // namespace

// Rectangles that miss each other or merely touch give an all-zero RECT, never an inverted one.
RECT IntersectRects(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (RectEmpty(r)) return RECT{};
  return r;
}

// An empty rectangle is not stored, so an empty list is the sign of an empty region.
Region::Region(const RECT& rect) {
  if (!RectEmpty(rect)) FRects.push_back(rect);
}

// For example, {0,0,10,10} RGN_DIFF {5,0,10,5} has the y edges 0, 5 and 10. The upper band keeps
// only 0 to 5 and the lower keeps 0 to 10, giving {0,0,5,5} and {0,5,10,10}.
Region Region::Combine(const Region& a, const Region& b, int mode) {
  if (mode == RGN_COPY) return a;
  std::vector<LONG> ys;
  for (const Region* region : {&a, &b})
    for (const RECT& r : region->FRects) {
      ys.push_back(r.top);
      ys.push_back(r.bottom);
    }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  Region result;
  std::vector<Span> previous;
  size_t previousStart = 0;
  LONG previousBottom = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    LONG top = ys[i], bottom = ys[i + 1];
    std::vector<Span> sa = SpansIn(a, top, bottom), sb = SpansIn(b, top, bottom);
    std::vector<LONG> xs;
    for (const Span& s : sa) { xs.push_back(s.left); xs.push_back(s.right); }
    for (const Span& s : sb) { xs.push_back(s.left); xs.push_back(s.right); }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Span> band;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      if (!Apply(mode, Inside(sa, xs[k]), Inside(sb, xs[k]))) continue;
      // Joins a piece to its left neighbour when they touch. operator== compares the lists, so
      // without merging the same pixels could compare unequal.
      if (!band.empty() && band.back().right == xs[k])
        band.back().right = xs[k + 1];
      else
        band.push_back({xs[k], xs[k + 1]});
    }
    // A band that repeats the one right above it grows that one instead.
    bool same = !band.empty() && previousBottom == top && band.size() == previous.size() &&
                std::equal(band.begin(), band.end(), previous.begin(), [](const Span& x, const Span& y) {
                  return x.left == y.left && x.right == y.right;
                });
    if (same) {
      // previousStart still marks the first rectangle of the last band added, so a third equal
      // band stretches the same rectangles again.
      for (size_t k = previousStart; k < result.FRects.size(); ++k) result.FRects[k].bottom = bottom;
    } else {
      previousStart = result.FRects.size();
      for (const Span& s : band) result.FRects.push_back(RECT{s.left, top, s.right, bottom});
    }
    previous = band;
    previousBottom = bottom;
    if (band.empty()) previous.clear();
  }
  return result;
}

RECT Region::Box() const {
  if (FRects.empty()) return RECT{};
  RECT box = FRects.front();
  for (const RECT& r : FRects) {
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  return box;
}

bool Region::Contains(int x, int y) const {
  for (const RECT& r : FRects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

bool Region::Intersects(const RECT& rect) const {
  for (const RECT& r : FRects)
    if (!RectEmpty(IntersectRects(r, rect))) return true;
  return false;
}

// Moving the rectangles by one common offset keeps their order, so nothing needs merging again.
void Region::Offset(int dx, int dy) {
  for (RECT& r : FRects) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

int Region::Type() const {
  if (FRects.empty()) return NULLREGION;
  return FRects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace os::gdi
