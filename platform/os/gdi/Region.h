#pragma once
// Sets of pixels as non-overlapping rectangles sorted in bands (top to bottom, left to right).

#include <vector>

#include "platform/os/WinTypes.h"

namespace os::gdi {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& rect);

  static Region Combine(const Region& a, const Region& b, int mode);  // RGN_AND ... RGN_COPY

  const std::vector<RECT>& Rects() const { return FRects; }
  bool Empty() const { return FRects.empty(); }
  RECT Box() const;
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& rect) const;
  void Offset(int dx, int dy);
  int Type() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
  bool operator==(const Region& other) const { return FRects == other.FRects; }

 private:
  std::vector<RECT> FRects;
};

inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT IntersectRects(const RECT& a, const RECT& b);

}  // namespace os::gdi
