// Window scroll bars: their state, their drawing in the non-client area and their mouse
// operation (arrows, page areas, thumb drag) turned into WM_HSCROLL and WM_VSCROLL.

#include <algorithm>

#include "platform/os/window/WindowState.h"

namespace {

// Keeps the scroll state of each window's two bars, draws them with the rest of the frame and
// turns mouse presses on them into scroll messages. Layout holds the geometry that painting, hit
// testing and dragging share, so what is drawn and what is hit agree. A press passes through
// BeginScrollTracking, ContinueScrollTracking and EndScrollTracking, which share the single
// tracking record in State(). A drag only reports positions; the stored one changes through
// SetScrollInfo, usually called by the application in reply.
constexpr int kMinThumb = 8;
constexpr uint32_t kTrackColor = 0xFFF0F0F0;
constexpr uint32_t kArrowColor = 0xFFE6E6E6;
constexpr uint32_t kGlyphColor = 0xFF606060;
constexpr uint32_t kThumbColor = 0xFFC2C2C2;
constexpr uint32_t kBorderColor = 0xFF646464;
constexpr uint32_t kEdgeDark = 0xFFA0A0A0;
constexpr uint32_t kEdgeDarker = 0xFF696969;
constexpr uint32_t kEdgeLight = 0xFFFFFFFF;
constexpr uint32_t kEdgeLighter = 0xFFE3E3E3;

ScrollBarState& Bar(WindowObject* w, int bar) { return bar == SB_VERT ? w->vbar : w->hbar; }
DWORD BarStyle(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

// The last position that still shows a full page: max 99 with page 10 gives 90. Pages 0 and 1 both
// give max.
int MaxPos(const ScrollBarState& s) { return s.max - std::max(s.page - 1, 0); }

// The bar's rectangle in window coordinates.
RECT BarRect(WindowObject* w, int bar) {
  RECT insets = NonClientInsets(w);
  int size = os::ScrollBarSize();
  int width = w->rect.Width(), height = w->rect.Height();
  int border = insets.left;  // borders are equal on every side
  // Each bar ends where the client area ends, which leaves a corner free for PaintNonClient to
  // fill when both are shown.
  if (bar == SB_VERT)
    return RECT{width - border - size, border, width - border, height - insets.bottom};
  return RECT{border, height - border - size, width - insets.right, height - border};
}

// Window coordinates along the bar's long axis, y for a vertical bar and x for a horizontal one.
// The end values are exclusive.
struct BarLayout {
  int start, end;          // along the bar
  int trackStart, trackEnd;
  int thumbStart, thumbEnd;  // equal when there is no thumb
};

// pos is a parameter because PaintBar passes the drag position while the thumb is held.
BarLayout Layout(WindowObject* w, int bar, int pos) {
  RECT r = BarRect(w, bar);
  const ScrollBarState& s = Bar(w, bar);
  BarLayout l;
  l.start = bar == SB_VERT ? r.top : r.left;
  l.end = bar == SB_VERT ? r.bottom : r.right;
  // The arrows share a short bar evenly: a length of 20 with a bar size of 17 gives 10 each and no
  // track.
  int arrow = std::min(os::ScrollBarSize(), (l.end - l.start) / 2);
  l.trackStart = l.start + arrow;
  l.trackEnd = l.end - arrow;
  int trackLen = l.trackEnd - l.trackStart;
  int range = MaxPos(s) - s.min;
  l.thumbStart = l.thumbEnd = l.trackStart;
  // No thumb when everything fits or the track is too short. Past this point the divisors below
  // are positive and the clamp limits are in order.
  if (range <= 0 || trackLen < kMinThumb) return l;
  // The thumb takes the page's share of the track: track 166, range 0 to 99 and page 10 give 16.
  int thumbLen = s.page > 0 ? trackLen * s.page / (s.max - s.min + 1) : os::ScrollBarSize();
  thumbLen = std::clamp(thumbLen, kMinThumb, trackLen);
  int clamped = std::clamp(pos, s.min, MaxPos(s));
  // The thumb can travel 166 - 16 = 150, so position 45 of 90 puts it 75 into the track. The
  // 64-bit product keeps large ranges from overflowing.
  l.thumbStart = l.trackStart + static_cast<int>(static_cast<int64_t>(trackLen - thumbLen) *
                                                 (clamped - s.min) / range);
  l.thumbEnd = l.thumbStart + thumbLen;
  return l;
}

POINT ToWindow(WindowObject* w, POINT screen) {
  RECT wr;
  GetWindowRect(w, &wr);
  return POINT{screen.x - wr.left, screen.y - wr.top};
}

// Writes pixels directly, so the rectangle must be cut to the surface as well as to clip, or it
// would write outside the image. The stride counts pixels, not bytes.
void FillClipped(os::Surface* surface, RECT r, uint32_t color, const RECT& clip) {
  r = rects::Intersect(r, clip);
  r = rects::Intersect(r, RECT{0, 0, os::SurfaceWidth(surface), os::SurfaceHeight(surface)});
  if (rects::Empty(r)) return;
  int stride = 0;
  uint32_t* pixels = os::SurfacePixels(surface, &stride);
  for (int y = r.top; y < r.bottom; ++y) std::fill(pixels + y * stride + r.left, pixels + y * stride + r.right, color);
}

// A small triangle pointing up (0), down (1), left (2) or right (3), centred in `box`.
void Arrow(os::Surface* surface, RECT box, int direction, uint32_t color, const RECT& clip) {
  int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  // Draws four lines, 1, 3, 5 and 7 pixels long, from the tip to the base.
  for (int i = 0; i < 4; ++i) {
    int half = i;
    switch (direction) {
      case 0: FillClipped(surface, RECT{cx - half, cy - 2 + i, cx + half + 1, cy - 1 + i}, color, clip); break;
      case 1: FillClipped(surface, RECT{cx - half, cy + 1 - i, cx + half + 1, cy + 2 - i}, color, clip); break;
      case 2: FillClipped(surface, RECT{cx - 2 + i, cy - half, cx - 1 + i, cy + half + 1}, color, clip); break;
      default: FillClipped(surface, RECT{cx + 1 - i, cy - half, cx + 2 - i, cy + half + 1}, color, clip); break;
    }
  }
}

void PaintBar(WindowObject* w, int bar, os::Surface* surface, POINT origin, const RECT& clip) {
  RECT r = rects::Offset(BarRect(w, bar), origin.x, origin.y);
  const ScrollBarState& s = Bar(w, bar);
  // A dragged thumb is drawn at trackPos, so it follows the mouse even if the application has not
  // stored the new position.
  bool tracking = State().scroll.active && State().scroll.hwnd == w && State().scroll.bar == bar &&
                  State().scroll.part == SB_THUMBTRACK;
  BarLayout l = Layout(w, bar, tracking ? State().scroll.trackPos : s.pos);
  FillClipped(surface, r, kTrackColor, clip);
  int o = bar == SB_VERT ? origin.y : origin.x;
  auto along = [&](int a, int b) {
    return bar == SB_VERT ? RECT{r.left, a + o, r.right, b + o} : RECT{a + o, r.top, b + o, r.bottom};
  };
  RECT first = along(l.start, l.trackStart), last = along(l.trackEnd, l.end);
  FillClipped(surface, first, kArrowColor, clip);
  FillClipped(surface, last, kArrowColor, clip);
  Arrow(surface, first, bar == SB_VERT ? 0 : 2, kGlyphColor, clip);
  Arrow(surface, last, bar == SB_VERT ? 1 : 3, kGlyphColor, clip);
  if (l.thumbEnd > l.thumbStart) {
    RECT thumb = along(l.thumbStart, l.thumbEnd);
    if (bar == SB_VERT) { thumb.left += 2; thumb.right -= 2; }
    else { thumb.top += 2; thumb.bottom -= 2; }
    FillClipped(surface, thumb, kThumbColor, clip);
  }
}

// Returns at once when the style already matches. This also stops the recursion when a WM_SIZE
// handler calls SetScrollInfo with the same outcome.
void SetShown(HWND hwnd, int bar, bool show) {
  WindowObject* w = Win(hwnd);
  DWORD bit = BarStyle(bar);
  if (!w || ((w->style & bit) != 0) == show) return;
  if (show) w->style |= bit;
  else w->style &= ~bit;
  w->ncDirty = true;
  InvalidateRect(hwnd, nullptr, TRUE);
  QueuePaint(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  // The window keeps its size but the client area changes, so the application is told the new
  // client size.
  SendMessageA(hwnd, WM_SIZE, w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
               MAKELPARAM(client.right, client.bottom));
}

// The message has only 16 bits for the position: 70000 arrives as 4464. During a drag,
// GetScrollInfo with SIF_TRACKPOS gives the full value.
void SendScroll(HWND hwnd, int bar, int code, int pos) {
  SendMessageA(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), 0);
}

// Returns the scroll code to send, or -1 for a track without a thumb. The up and down codes equal
// the left and right ones, so they serve both bars. thumbOffset is written only for SB_THUMBTRACK.
int PartAt(WindowObject* w, int bar, POINT windowPoint, int* thumbOffset) {
  BarLayout l = Layout(w, bar, Bar(w, bar).pos);
  int p = bar == SB_VERT ? windowPoint.y : windowPoint.x;
  if (p < l.trackStart) return SB_LINEUP;
  if (p >= l.trackEnd) return SB_LINEDOWN;
  if (l.thumbEnd == l.thumbStart) return -1;
  if (p < l.thumbStart) return SB_PAGEUP;
  if (p >= l.thumbEnd) return SB_PAGEDOWN;
  *thumbOffset = p - l.thumbStart;
  return SB_THUMBTRACK;
}

}  // namespace

namespace os {
int ScrollBarSize() { return GetSystemMetrics(SM_CXVSCROLL); }
}  // namespace os

// Applies range, page and position in that order, since each is clamped by those before it. The
// result is the position in effect: range 0 to 99 and page 10 turn 95 into 90.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  WindowObject* w = Win(hwnd);
  if (!w || !info || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  ScrollBarState& s = Bar(w, bar);
  if (info->fMask & SIF_RANGE) {
    s.min = info->nMin;
    s.max = std::max(info->nMin, info->nMax);
  }
  // nPage is unsigned; the limit keeps a huge value from turning negative in the cast.
  if (info->fMask & SIF_PAGE) s.page = static_cast<int>(std::min<UINT>(info->nPage, 0x7FFFFFFF));
  s.page = std::clamp(s.page, 0, s.max - s.min + 1);
  if (info->fMask & SIF_POS) s.pos = info->nPos;
  // Runs without SIF_POS too, so a smaller range or larger page pulls the old position back
  // inside.
  s.pos = std::clamp(s.pos, s.min, std::max(s.min, MaxPos(s)));
  if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
    // The bar goes away once everything fits, as with range 0 to 99 and page 100, unless
    // SIF_DISABLENOSCROLL keeps it.
    bool needed = MaxPos(s) > s.min;
    SetShown(hwnd, bar, needed || (info->fMask & SIF_DISABLENOSCROLL));
  }
  if (Win(hwnd) && redraw && (w->style & BarStyle(bar))) {
    w->ncDirty = true;
    QueuePaint(hwnd);
  }
  return s.pos;
}

// Fills only the fields named in fMask and leaves the others as they were.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  WindowObject* w = Win(hwnd);
  if (!w || !info || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
  const ScrollBarState& s = Bar(w, bar);
  if (info->fMask & SIF_RANGE) {
    info->nMin = s.min;
    info->nMax = s.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(s.page);
  if (info->fMask & SIF_POS) info->nPos = s.pos;
  if (info->fMask & SIF_TRACKPOS) {
    const ScrollTracking& t = State().scroll;
    info->nTrackPos = (t.active && t.hwnd == hwnd && t.bar == bar) ? t.trackPos : s.pos;
  }
  return TRUE;
}

// Returns the position before the change. With only SIF_POS set, the bar is neither shown nor
// hidden.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  int old = GetScrollPos(hwnd, bar);
  SCROLLINFO si;
  si.fMask = SIF_POS;
  si.nPos = pos;
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si;
  si.fMask = SIF_POS;
  return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  si.nMin = minPos;
  si.nMax = maxPos;
  return Win(hwnd) && SetScrollInfo(hwnd, bar, &si, redraw) >= minPos;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  if (!GetScrollInfo(hwnd, bar, &si)) return FALSE;
  if (minPos) *minPos = si.nMin;
  if (maxPos) *maxPos = si.nMax;
  return TRUE;
}

// Lasts only until a SetScrollInfo call with a range or page decides the visibility again.
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!Win(hwnd)) return FALSE;
  if (bar == SB_HORZ || bar == SB_BOTH) SetShown(hwnd, SB_HORZ, show != FALSE);
  if (bar == SB_VERT || bar == SB_BOTH) SetShown(hwnd, SB_VERT, show != FALSE);
  return TRUE;
}

// The client area is tested first, then the shown bars. What remains, including the corner between
// two bars, counts as border.
LRESULT ScrollBarHitTest(HWND hwnd, POINT screenPoint) {
  WindowObject* w = Win(hwnd);
  if (!w) return HTNOWHERE;
  POINT p = ToWindow(w, screenPoint);
  if (!rects::Contains(RECT{0, 0, w->rect.Width(), w->rect.Height()}, p)) return HTNOWHERE;
  RECT insets = NonClientInsets(w);
  RECT client{insets.left, insets.top, w->rect.Width() - insets.right, w->rect.Height() - insets.bottom};
  if (rects::Contains(client, p)) return HTCLIENT;
  if ((w->style & WS_VSCROLL) && rects::Contains(BarRect(w, SB_VERT), p)) return HTVSCROLL;
  if ((w->style & WS_HSCROLL) && rects::Contains(BarRect(w, SB_HORZ), p)) return HTHSCROLL;
  return HTBORDER;
}

// Draws from the outside in: border, sunken edge, then bars. frame shrinks by one pixel for each
// ring drawn.
void PaintNonClient(HWND hwnd) {
  WindowObject* w = Win(hwnd);
  if (!w) return;
  w->ncDirty = false;
  HWND top = TopLevelOf(hwnd);
  os::Surface* surface = os::WindowSurface(top);
  if (!surface || !IsWindowVisible(hwnd)) return;
  RECT client = ClientRectInSurface(hwnd);
  RECT insets = NonClientInsets(w);
  POINT origin{client.left - insets.left, client.top - insets.top};
  RECT outer{origin.x, origin.y, origin.x + w->rect.Width(), origin.y + w->rect.Height()};
  RECT clip = IsTopLevel(w) ? outer : rects::Intersect(outer, VisibleClientInSurface(w->parent));
  if (rects::Empty(clip)) return;
  RECT frame = outer;
  // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask must match or a plain border
  // would pass for a caption.
  bool captioned = (w->style & WS_CAPTION) == WS_CAPTION;
  if ((w->style & WS_BORDER) && !(captioned && IsTopLevel(w))) {
    FillClipped(surface, RECT{frame.left, frame.top, frame.right, frame.top + 1}, kBorderColor, clip);
    FillClipped(surface, RECT{frame.left, frame.bottom - 1, frame.right, frame.bottom}, kBorderColor, clip);
    FillClipped(surface, RECT{frame.left, frame.top, frame.left + 1, frame.bottom}, kBorderColor, clip);
    FillClipped(surface, RECT{frame.right - 1, frame.top, frame.right, frame.bottom}, kBorderColor, clip);
    frame = RECT{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
  }
  if (w->exStyle & WS_EX_CLIENTEDGE) {
    // Sunken: dark above and left, light below and right, two rings.
    const uint32_t tl[2] = {kEdgeDark, kEdgeDarker}, br[2] = {kEdgeLight, kEdgeLighter};
    for (int ring = 0; ring < 2; ++ring) {
      FillClipped(surface, RECT{frame.left, frame.top, frame.right, frame.top + 1}, tl[ring], clip);
      FillClipped(surface, RECT{frame.left, frame.top, frame.left + 1, frame.bottom}, tl[ring], clip);
      FillClipped(surface, RECT{frame.left, frame.bottom - 1, frame.right, frame.bottom}, br[ring], clip);
      FillClipped(surface, RECT{frame.right - 1, frame.top, frame.right, frame.bottom}, br[ring], clip);
      frame = RECT{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
    }
  }
  if (w->style & WS_VSCROLL) PaintBar(w, SB_VERT, surface, origin, clip);
  if (w->style & WS_HSCROLL) PaintBar(w, SB_HORZ, surface, origin, clip);
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) {
    RECT v = BarRect(w, SB_VERT), h = BarRect(w, SB_HORZ);
    FillClipped(surface, rects::Offset(RECT{v.left, h.top, v.right, h.bottom}, origin.x, origin.y), kTrackColor, clip);
  }
  // These pixels were written without MakeDC, which would have marked the area, so it has to be
  // marked for presenting here.
  os::MarkSurfaceDirty(surface);
  MarkPresent(top, clip);
}

// A press on an arrow or page area scrolls once immediately. A press on the thumb sends nothing
// until the mouse moves.
void BeginScrollTracking(HWND hwnd, int bar, POINT screenPoint) {
  WindowObject* w = Win(hwnd);
  if (!w) return;
  int grab = 0;
  int part = PartAt(w, bar, ToWindow(w, screenPoint), &grab);
  if (part < 0) return;
  ScrollTracking& t = State().scroll;
  t = ScrollTracking{};
  t.hwnd = hwnd;
  t.bar = bar;
  t.part = part;
  t.grabOffset = grab;
  t.trackPos = Bar(w, bar).pos;
  t.active = true;
  // The first repeat waits 400 ms, so a short click scrolls once; RepeatScrollPart then uses 50
  // ms.
  t.nextRepeat = SystemTicks() + 400;
  if (part != SB_THUMBTRACK) SendScroll(hwnd, bar, part, 0);
  else {
    w->ncDirty = true;
    QueuePaint(hwnd);
  }
}

void ContinueScrollTracking(POINT screenPoint) {
  ScrollTracking& t = State().scroll;
  WindowObject* w = Win(t.hwnd);
  if (!w) {
    t = ScrollTracking{};
    return;
  }
  if (t.part != SB_THUMBTRACK) return;
  const ScrollBarState& s = Bar(w, t.bar);
  // Only the track ends and the thumb length are used, and these do not depend on the position
  // passed.
  BarLayout l = Layout(w, t.bar, s.pos);
  POINT p = ToWindow(w, screenPoint);
  int along = t.bar == SB_VERT ? p.y : p.x;
  int thumbLen = l.thumbEnd - l.thumbStart;
  int room = (l.trackEnd - l.trackStart) - thumbLen;
  // grabOffset keeps the grabbed point of the thumb under the mouse. The clamp holds the thumb
  // inside the track when the mouse leaves it.
  int offset = std::clamp(along - t.grabOffset - l.trackStart, 0, std::max(room, 0));
  int range = MaxPos(s) - s.min;
  // The inverse of Layout, with half of room added to round: offset 75, range 90 and room 150 give
  // (6750 + 75) / 150 = 45.
  int pos = room > 0 ? s.min + static_cast<int>((static_cast<int64_t>(offset) * range + room / 2) / room) : s.min;
  // Mouse moves too small to change the position send nothing.
  if (pos == t.trackPos) return;
  t.trackPos = pos;
  w->ncDirty = true;
  QueuePaint(t.hwnd);
  SendScroll(t.hwnd, t.bar, SB_THUMBTRACK, pos);
}

void EndScrollTracking(POINT) {
  ScrollTracking t = State().scroll;
  // Cleared before sending, so the handlers see no tracking and a nested message loop cannot
  // repeat the scroll.
  State().scroll = ScrollTracking{};
  if (!Win(t.hwnd)) return;
  if (t.part == SB_THUMBTRACK) SendScroll(t.hwnd, t.bar, SB_THUMBPOSITION, t.trackPos);
  // The handler of the message before may have destroyed the window, so the handle is looked up
  // again before each step.
  if (Win(t.hwnd)) SendScroll(t.hwnd, t.bar, SB_ENDSCROLL, 0);
  if (WindowObject* w = Win(t.hwnd)) {
    // Redraws the thumb at the stored position, so it jumps back if the application did not accept
    // the drag.
    w->ncDirty = true;
    QueuePaint(t.hwnd);
  }
}
