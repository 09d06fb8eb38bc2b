// Update regions, WM_PAINT generation, paint and window DCs, and presenting finished images.
//
// A window's update region is kept as its bounding box. Children share their top-level window's
// image, so whatever repaints a part of a window also repaints the children and the higher
// siblings that overlap it, parents before children.

#include <algorithm>

#include "platform/os/window/WindowState.h"

// Records which parts of windows need repainting, hands that work out and passes finished images
// to the backend. InvalidateRect grows a window's update box and lists it in paintPending,
// TakePaintMessage turns the list into WM_PAINT one window at a time, and BeginPaint clears the
// box and returns a DC limited to it. DCs draw into the top-level window's surface; MarkPresent
// gathers the touched area and FlushPresents shows it when the message loop runs dry. The pending
// flags, not the list entries, decide whether a window still needs painting.
BOOL DeleteDC(HDC dc);

namespace {

// Recurses into the visible children that the area overlaps, in each child's own client
// coordinates. The recursion passes withSiblings as false because this loop already reaches the
// overlapped siblings.
void Invalidate(HWND hwnd, const RECT& clientArea, bool erase, bool withSiblings) {
  WindowObject* w = Win(hwnd);
  if (!w || !IsWindowVisible(hwnd)) return;
  RECT client;
  GetClientRect(hwnd, &client);
  RECT r = rects::Intersect(clientArea, client);
  if (!rects::Empty(r)) {
    // The union is one box: (0,0,10,10) and (90,90,100,100) become (0,0,100,100), so more may be
    // repainted than was asked for.
    w->update = w->updatePending ? rects::Union(w->update, r) : r;
    w->updatePending = true;
    w->erasePending = w->erasePending || erase;
    QueuePaint(hwnd);
  }
  // In the parent's client coordinates from here on.
  RECT insets = NonClientInsets(w);
  RECT inParent = rects::Offset(clientArea, w->rect.left + insets.left, w->rect.top + insets.top);
  for (HWND child : w->children) {
    if (!(child->style & WS_VISIBLE)) continue;
    RECT overlap = rects::Intersect(clientArea, child->rect);
    if (rects::Empty(overlap)) continue;
    RECT childInsets = NonClientInsets(child);
    // An overlap beyond the child's client area touches its border or scroll bars, which the
    // client update box cannot describe.
    if (overlap.left < child->rect.left + childInsets.left ||
        overlap.top < child->rect.top + childInsets.top ||
        overlap.right > child->rect.right - childInsets.right ||
        overlap.bottom > child->rect.bottom - childInsets.bottom) {
      child->ncDirty = true;
      QueuePaint(child);
    }
    Invalidate(child,
               rects::Offset(overlap, -child->rect.left - childInsets.left,
                             -child->rect.top - childInsets.top),
               erase, false);
  }
  if (!withSiblings || IsTopLevel(w)) return;
  WindowObject* parent = w->parent;
  auto self = std::find(parent->children.begin(), parent->children.end(), hwnd);
  // Later entries lie higher, so only those after this window can cover it.
  for (auto it = self + 1; it != parent->children.end(); ++it) {
    WindowObject* sibling = *it;
    if (!(sibling->style & WS_VISIBLE)) continue;
    RECT overlap = rects::Intersect(inParent, sibling->rect);
    if (rects::Empty(overlap)) continue;
    RECT si = NonClientInsets(sibling);
    sibling->ncDirty = true;
    QueuePaint(sibling);
    Invalidate(sibling, rects::Offset(overlap, -sibling->rect.left - si.left, -sibling->rect.top - si.top),
               erase, false);
  }
}

// A parent's painting can cover its children in the shared image, so a child waits until its
// ancestors are done.
bool AncestorPending(WindowObject* w) {
  for (WindowObject* p = IsTopLevel(w) ? nullptr : Win(w->parent); p;
       p = IsTopLevel(p) ? nullptr : Win(p->parent))
    if (p->updatePending || p->ncDirty) return true;
  return false;
}

// origin is where the DC's (0,0) falls in the surface. The whole of bounds is marked for
// presenting now, before anything is drawn.
HDC MakeDC(HWND hwnd, POINT origin, RECT bounds) {
  HWND top = TopLevelOf(hwnd);
  WindowObject* t = Win(top);
  if (!t || !t->surface) return nullptr;
  // An empty area still gives a DC, of zero size, so callers need not treat it as a failure.
  if (rects::Empty(bounds)) bounds = RECT{origin.x, origin.y, origin.x, origin.y};
  else MarkPresent(top, bounds);
  return os::CreateSurfaceDC(t->surface, origin, bounds);
}

}  // namespace

void QueuePaint(HWND hwnd) {
  auto& pending = State().paintPending;
  if (std::find(pending.begin(), pending.end(), hwnd) == pending.end()) pending.push_back(hwnd);
}

void ForgetWindowPaint(HWND hwnd) {
  auto& pending = State().paintPending;
  pending.erase(std::remove(pending.begin(), pending.end(), hwnd), pending.end());
}

void MarkPresent(HWND topLevel, const RECT& surfaceRect) {
  WindowObject* t = Win(topLevel);
  if (!t || rects::Empty(surfaceRect)) return;
  t->presentDirty = t->presentPending ? rects::Union(t->presentDirty, surfaceRect) : surfaceRect;
  t->presentPending = true;
}

void FlushPresents() {
  WindowSystemState& s = State();
  for (size_t i = 0; i < s.topLevels.size(); ++i) {
    WindowObject* t = s.topLevels[i];
    if (!t->presentPending) continue;
    // Cleared for a hidden window too, which drops the request without presenting it.
    t->presentPending = false;
    if (t->style & WS_VISIBLE) CurrentBackend().Present(t, t->presentDirty);
  }
}

// Entries with nothing pending are dropped here. The window returned stays listed, so a handler
// that never validates gets WM_PAINT again.
bool TakePaintMessage(MSG* msg, HWND filter) {
  WindowSystemState& s = State();
  for (size_t i = 0; i < s.paintPending.size();) {
    HWND h = s.paintPending[i];
    WindowObject* w = Win(h);
    if (!w || (!w->updatePending && !w->ncDirty)) {
      s.paintPending.erase(s.paintPending.begin() + static_cast<long>(i));
      continue;
    }
    if (!IsWindowVisible(h) || AncestorPending(w) ||
        (filter && filter != h && !IsChild(filter, h))) {
      ++i;
      continue;
    }
    if (!w->updatePending) {
      // Only the frame or a scroll bar changed.
      SendMessageA(h, WM_NCPAINT, 1, 0);
      // A custom handler may not clear the flag, and then this loop would send WM_NCPAINT forever.
      // The index stays put so that the next pass erases the entry.
      if (Win(h)) w->ncDirty = false;
      continue;
    }
    *msg = MSG{};
    msg->hwnd = h;
    msg->message = WM_PAINT;
    msg->time = SystemTicks();
    msg->pt = s.cursor;
    return true;
  }
  return false;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  WindowObject* w = Win(hwnd);
  if (!w) return FALSE;
  RECT area;
  if (rect) area = *rect;
  else GetClientRect(hwnd, &area);
  Invalidate(hwnd, area, erase != FALSE, true);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  WindowObject* w = Win(hwnd);
  if (!w) return FALSE;
  // Only a rectangle covering the whole box, or null, clears it; a smaller one changes nothing,
  // since a box cannot have a hole.
  if (!rect || (rect->left <= w->update.left && rect->top <= w->update.top &&
                rect->right >= w->update.right && rect->bottom >= w->update.bottom)) {
    w->updatePending = false;
    w->erasePending = false;
    w->update = RECT{};
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  WindowObject* w = Win(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->updatePending ? w->update : RECT{};
  return w->updatePending ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
  WindowObject* w = Win(hwnd);
  if (!w) return FALSE;
  if (!IsWindowVisible(hwnd)) return TRUE;
  // With an update pending, the frame is left to BeginPaint, which sends WM_NCPAINT itself.
  if (w->ncDirty && !w->updatePending) {
    SendMessageA(hwnd, WM_NCPAINT, 1, 0);
    if (Win(hwnd)) w->ncDirty = false;
  }
  if (Win(hwnd) && w->updatePending) SendMessageA(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  WindowObject* w = Win(hwnd);
  if (!w || !paint) return nullptr;
  if (w->ncDirty) {
    w->ncDirty = false;
    SendMessageA(hwnd, WM_NCPAINT, 1, 0);
    if (!Win(hwnd)) return nullptr;
  }
  RECT update = w->updatePending ? w->update : RECT{};
  bool erase = w->erasePending;
  // Cleared before any drawing, so an InvalidateRect made during the paint starts a new box and
  // brings another WM_PAINT.
  w->updatePending = false;
  w->erasePending = false;
  w->update = RECT{};
  RECT client = ClientRectInSurface(hwnd);
  // From client to surface coordinates: a client area at (10,30) turns the box (0,0,50,50) into
  // (10,30,60,80).
  RECT bounds = rects::Intersect(VisibleClientInSurface(hwnd), rects::Offset(update, client.left, client.top));
  HDC dc = MakeDC(hwnd, POINT{client.left, client.top}, bounds);
  paint->hdc = dc;
  paint->rcPaint = update;
  paint->fErase = FALSE;
  // fErase is TRUE when the handler returned 0, leaving the background to the caller.
  if (erase && dc) paint->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (paint && paint->hdc) DeleteDC(paint->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (!Win(hwnd)) return nullptr;
  RECT client = ClientRectInSurface(hwnd);
  return MakeDC(hwnd, POINT{client.left, client.top}, VisibleClientInSurface(hwnd));
}

HDC GetWindowDC(HWND hwnd) {
  WindowObject* w = Win(hwnd);
  if (!w) return nullptr;
  RECT client = ClientRectInSurface(hwnd);
  RECT insets = NonClientInsets(w);
  // Steps back from the client corner to the window corner: (12,32) with insets of 2 gives
  // (10,30).
  POINT origin{client.left - insets.left, client.top - insets.top};
  RECT bounds{origin.x, origin.y, origin.x + w->rect.Width(), origin.y + w->rect.Height()};
  if (!IsTopLevel(w)) bounds = rects::Intersect(bounds, VisibleClientInSurface(w->parent));
  return MakeDC(hwnd, origin, bounds);
}

int ReleaseDC(HWND, HDC dc) {
  if (dc) DeleteDC(dc);
  return 1;
}

namespace os {

// clip is in client coordinates, like subRect. The DC's (0,0) stays at subRect's corner even when
// clip cuts that corner away.
HDC CreateClientDC(HWND hwnd, const RECT& subRect, const RECT* clip) {
  if (!Win(hwnd)) return nullptr;
  RECT client = ClientRectInSurface(hwnd);
  RECT area = subRect;
  if (clip) area = rects::Intersect(area, *clip);
  RECT bounds = rects::Intersect(VisibleClientInSurface(hwnd), rects::Offset(area, client.left, client.top));
  return MakeDC(hwnd, POINT{client.left + subRect.left, client.top + subRect.top}, bounds);
}

}  // namespace os
