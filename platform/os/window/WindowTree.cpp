// Window classes, the window tree, geometry, visibility and enabled state.

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/os/window/WindowState.h"

namespace {

// Keeps the tree of window objects and everything that reads or changes its shape, geometry and
// visibility. A handle is the object's own address, and Win() accepts it only while it is in the
// live set, so code that sends a message checks the handle again before relying on the window.
// Position and size changes pass through SaneWindowBounds, then update the surface and backend of
// a top-level window, request repaints and send WM_MOVE and WM_SIZE. Destruction takes a window
// out of the shared state and parks its object in a bounded graveyard instead of freeing it at
// once.
constexpr size_t kGraveyardSize = 4096;

// Lower-casing makes class names case-insensitive: "Edit" and "EDIT" share the key "edit". A null
// name becomes the empty key.
std::string ClassKey(LPCSTR name) {
  std::string key = name ? name : "";
  // std::tolower is undefined for negative values, so a char above 127 must pass through unsigned
  // char first.
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// Both messages describe the client area, not the outer rect. A 100 by 50 window at (10, 20) with
// a border of 1 reports position (11, 21) and size 98 by 48.
void SendSizeAndMove(HWND hwnd) {
  WindowObject* w = Win(hwnd);
  if (!w) return;
  RECT insets = NonClientInsets(w);
  int cw = std::max(0, w->rect.Width() - insets.left - insets.right);
  int ch = std::max(0, w->rect.Height() - insets.top - insets.bottom);
  SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left + insets.left, w->rect.top + insets.top));
  if (!Win(hwnd)) return;
  SendMessageA(hwnd, WM_SIZE, w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(cw, ch));
}

// Climbs from hwnd towards the top, so root counts as part of its own subtree. The climb ends at a
// top-level window, which leaves owned windows out.
bool InSubtree(HWND root, HWND hwnd) {
  for (WindowObject* w = Win(hwnd); w; w = IsTopLevel(w) ? nullptr : Win(w->parent))
    if (w == root) return true;
  return false;
}

// Repaints the part of the parent that `hwnd` covered.
void InvalidateBehind(HWND hwnd) {
  WindowObject* w = Win(hwnd);
  // A top-level window has its own image, so nothing in another window's image needs repainting.
  if (!w || IsTopLevel(w)) return;
  RECT r = w->rect;
  InvalidateRect(w->parent, &r, TRUE);
}

// Uses the handle directly, because Bury has already taken it out of the live set and Win() would
// return null here.
void Unlink(HWND hwnd) {
  WindowSystemState& s = State();
  WindowObject* w = hwnd;
  auto& list = w->parent ? w->parent->children : s.topLevels;
  list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
}

// Clears the references to the window held in the shared state, then retires the object. While it
// lies in the graveyard its address stays allocated, so a new window cannot receive the same
// handle value and be mistaken for the old one.
void Bury(HWND hwnd) {
  WindowSystemState& s = State();
  WindowObject* w = hwnd;
  w->alive = false;
  s.live.erase(w);
  Unlink(hwnd);
  ForgetWindowInput(hwnd);
  ForgetWindowPaint(hwnd);
  s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                [&](const TimerEntry& t) { return t.hwnd == hwnd; }),
                 s.timers.end());
  for (HWND top : s.topLevels)
    if (top->lastFocus == hwnd) top->lastFocus = nullptr;
  if (s.focus == hwnd) s.focus = nullptr;
  if (s.active == hwnd) s.active = nullptr;
  if (s.capture == hwnd) s.capture = nullptr;
  if (s.mouseWindow == hwnd) s.mouseWindow = nullptr;
  if (s.lastClick.hwnd == hwnd) s.lastClick.hwnd = nullptr;
  if (s.scroll.hwnd == hwnd) s.scroll = ScrollTracking{};
  // Only a top-level window has a surface, so this also decides whether there is a native window
  // to destroy.
  if (w->surface) {
    CurrentBackend().DestroyNativeWindow(hwnd);
    os::DestroySurface(w->surface);
    w->surface = nullptr;
  }
  auto it = std::find_if(s.windows.begin(), s.windows.end(),
                         [&](const std::unique_ptr<WindowObject>& p) { return p.get() == w; });
  if (it != s.windows.end()) {
    s.graveyard.push_back(std::move(*it));
    s.windows.erase(it);
    // Each burial adds one object, so dropping the oldest one is enough to hold the limit.
    if (s.graveyard.size() > kGraveyardSize) s.graveyard.pop_front();
  }
}

// The parent hears WM_DESTROY while its children still exist, and WM_NCDESTROY after they are
// gone. The caller must have set destroying, so that a DestroyWindow call from a handler returns
// at once.
void DestroyTree(HWND hwnd) {
  WindowObject* w = hwnd;
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  // A copy, because Bury removes each child from w->children during the loop.
  std::vector<HWND> children = w->children;
  // A handler may already have destroyed a later child in the copy, so each one is looked up
  // before it is touched.
  for (HWND child : children)
    if (Win(child) && !child->destroying) {
      child->destroying = true;
      DestroyTree(child);
    }
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  Bury(hwnd);
}

void SetStyleBits(WindowObject* w, DWORD bits, bool on) {
  if (on) w->style |= bits;
  else w->style &= ~bits;
}

}  // namespace

WindowSystemState& State() {
  // Never destroyed: windows may outlive the static objects of other files at exit.
  static WindowSystemState* state = new WindowSystemState;
  return *state;
}

os::Backend& CurrentBackend() {
  WindowSystemState& s = State();
  // The first use settles on the headless backend, so one that is wanted instead has to be chosen
  // before any window is created.
  if (!s.backend) s.backend = os::CreateHeadlessBackend();
  return *s.backend;
}

// Compares the address with the live set without reading through it, so even a handle whose object
// has been freed can be passed in.
WindowObject* Win(HWND hwnd) {
  if (!hwnd) return nullptr;
  const WindowSystemState& s = State();
  return s.live.count(hwnd) ? hwnd : nullptr;
}

bool IsTopLevel(const WindowObject* w) { return (w->style & WS_CHILD) == 0; }

// Gives the window itself when it is top-level, and null when the handle or an ancestor on the way
// is dead.
HWND TopLevelOf(HWND hwnd) {
  WindowObject* w = Win(hwnd);
  while (w && !IsTopLevel(w)) w = Win(w->parent);
  return w;
}

RECT NonClientInsets(const WindowObject* w) { return os::NonClientInsetsForStyle(w->style, w->exStyle); }

namespace os {
RECT NonClientInsetsForStyle(DWORD style, DWORD exStyle) {
  RECT r;
  int border = 0;
  // A captioned top-level window's frame is the window manager's.
  bool framedByManager = (style & WS_CAPTION) == WS_CAPTION && !(style & WS_CHILD);
  // WS_CAPTION includes the WS_BORDER bit, so without the exception each captioned top-level
  // window would get a second, one-pixel border inside the manager's frame.
  if ((style & WS_BORDER) && !framedByManager) border = 1;
  // The client edge adds to the border: WS_BORDER on a child together with WS_EX_CLIENTEDGE gives
  // 1 + 2 = 3 pixels on each side, before scroll bars.
  if (exStyle & WS_EX_CLIENTEDGE) border += 2;
  r.left = r.top = r.right = r.bottom = border;
  if (style & WS_VSCROLL) r.right += ScrollBarSize();
  if (style & WS_HSCROLL) r.bottom += ScrollBarSize();
  return r;
}
}  // namespace os

// Recurses up to the top-level window, then adds each child's offset on the way back. A child at
// (10, 20), 100 by 50 with a border of 1, in a top-level window without insets gets (11, 21, 109,
// 69).
RECT ClientRectInSurface(HWND hwnd) {
  WindowObject* w = Win(hwnd);
  if (!w) return RECT{};
  RECT insets = NonClientInsets(w);
  POINT origin;
  if (IsTopLevel(w)) {
    // The surface starts at the window's own corner, so its screen position must not enter the
    // sum.
    origin = POINT{0, 0};
  } else {
    RECT parentClient = ClientRectInSurface(w->parent);
    origin = POINT{parentClient.left + w->rect.left, parentClient.top + w->rect.top};
  }
  RECT r{origin.x + insets.left, origin.y + insets.top, origin.x + w->rect.Width() - insets.right,
         origin.y + w->rect.Height() - insets.bottom};
  // A window narrower than its insets gives an empty rect, not an inverted one: width 4 with
  // insets of 3 on each side has left 3 and right 1, and right is raised to 3.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// Clips against the client area of each ancestor in turn. Siblings lying on top are not
// subtracted.
RECT VisibleClientInSurface(HWND hwnd) {
  RECT r = ClientRectInSurface(hwnd);
  for (WindowObject* w = Win(hwnd); w && !IsTopLevel(w); w = Win(w->parent))
    r = rects::Intersect(r, ClientRectInSurface(w->parent));
  return r;
}

// Adds position and insets at each level. The top-level rect is already in screen coordinates, so
// the total is too; a dead handle gives (0, 0).
POINT ClientOriginOnScreen(HWND hwnd) {
  // Summed wide and cut back, so that even a very deep tree of far-placed windows cannot overflow.
  int64_t x = 0, y = 0;
  for (WindowObject* w = Win(hwnd); w; w = IsTopLevel(w) ? nullptr : Win(w->parent)) {
    RECT insets = NonClientInsets(w);
    x += int64_t{w->rect.left} + insets.left;
    y += int64_t{w->rect.top} + insets.top;
  }
  constexpr int64_t limit = int64_t{1} << 30;
  return POINT{static_cast<LONG>(std::clamp(x, -limit, limit)), static_cast<LONG>(std::clamp(y, -limit, limit))};
}

static_assert(os::kMaxWindowExtent == os::kMaxSurfaceSide);

// Position and extent are limited separately, and the right and bottom edges are then derived from
// the limited values. A negative width or height becomes 0.
RECT os::SaneWindowBounds(int x, int y, int width, int height, bool topLevel) {
  x = std::clamp(x, -kMaxWindowCoordinate, kMaxWindowCoordinate);
  y = std::clamp(y, -kMaxWindowCoordinate, kMaxWindowCoordinate);
  width = std::clamp(width, 0, kMaxWindowExtent);
  height = std::clamp(height, 0, kMaxWindowExtent);
  // The area is computed in 64 bits, and the height gives way while the width stays. Under a limit
  // of 1,000 pixels, 100 by 20 would become 100 by 10. Children are exempt because they have no
  // surface of their own.
  if (topLevel && int64_t{width} * height > kMaxSurfacePixels)
    height = static_cast<int>(kMaxSurfacePixels / std::max(width, 1));
  return RECT{x, y, x + width, y + height};
}

// A top-level window's image covers what can be seen of it: at most the screen, whatever the
// size the window was given, so a huge window costs no more than a maximised one.
static void FitSurface(WindowObject* w, int width, int height) {
  // A window of zero size still gets a surface one pixel wide. The inner max keeps the upper bound
  // from falling below 1, which std::clamp requires.
  const int visibleWidth = std::clamp(width, 1, std::max(1, GetSystemMetrics(SM_CXSCREEN)));
  const int visibleHeight = std::clamp(height, 1, std::max(1, GetSystemMetrics(SM_CYSCREEN)));
  if (!w->surface) w->surface = os::CreateSurface(visibleWidth, visibleHeight);
  else os::ResizeSurface(w->surface, visibleWidth, visibleHeight);
}

// Classes --------------------------------------------------------------------------------------

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  WindowSystemState& s = State();
  std::string key = ClassKey(wc->lpszClassName);
  // A name that is taken is refused, even in other letter case, and the first registration stays
  // as it was.
  if (s.classes.count(key)) return 0;
  auto info = std::make_unique<WindowClassInfo>();
  info->name = wc->lpszClassName;
  info->style = wc->style;
  info->proc = wc->lpfnWndProc;
  info->cursor = wc->hCursor;
  info->background = wc->hbrBackground;
  s.classes[key] = std::move(info);
  return static_cast<ATOM>(s.classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  WindowSystemState& s = State();
  auto it = s.classes.find(ClassKey(className));
  if (it == s.classes.end()) return FALSE;
  // Windows hold a bare pointer to their class, so a class still in use must stay.
  for (auto& w : s.windows)
    if (w->windowClass == it->second.get()) return FALSE;
  s.classes.erase(it);
  return TRUE;
}

// Creation and destruction ----------------------------------------------------------------------

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param) {
  WindowSystemState& s = State();
  auto cls = s.classes.find(ClassKey(className));
  if (cls == s.classes.end()) return nullptr;
  bool child = (style & WS_CHILD) != 0;
  // A child needs a live parent. For a top-level window the same argument names the owner, which
  // may be null but not dead.
  if (child && !Win(parent)) return nullptr;
  if (!child && parent && !Win(parent)) return nullptr;
  // Called for its side effect: a backend is in place before the window is entered in the lists.
  CurrentBackend();

  auto object = std::make_unique<WindowObject>();
  WindowObject* w = object.get();
  w->windowClass = cls->second.get();
  w->proc = w->windowClass->proc;
  // WS_VISIBLE is held back so that ShowWindow at the end finds a hidden window and goes through
  // the full first showing.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->text = windowName ? windowName : "";
  // For a child the menu argument carries the control id.
  w->id = child ? reinterpret_cast<LONG_PTR>(menu) : 0;
  // A default x overrides y as well, and a default width overrides the height: x = CW_USEDEFAULT
  // with y = 300 puts a top-level window at (40, 40).
  if (x == CW_USEDEFAULT) x = y = child ? 0 : 40;
  if (width == CW_USEDEFAULT) {
    width = child ? 100 : 640;
    height = child ? 100 : 480;
  }
  w->rect = os::SaneWindowBounds(x, y, width, height, !child);
  // Read back so that the surface and the CREATESTRUCTA see the limited values, not the ones asked
  // for.
  x = w->rect.left;
  y = w->rect.top;
  width = w->rect.Width();
  height = w->rect.Height();
  if (child) {
    w->parent = parent;
    // The end of the list is the top of the z-order, so a new window starts above its siblings.
    parent->children.push_back(w);
  } else {
    w->owner = parent;
    s.topLevels.push_back(w);
  }
  // Must come before the first message, since a handle that is not in the live set counts as dead.
  s.live.insert(w);
  s.windows.push_back(std::move(object));
  if (!child) {
    FitSurface(w, width, height);
    CurrentBackend().CreateNativeWindow(w);
  }

  CREATESTRUCTA cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // Zero from WM_NCCREATE or -1 from WM_CREATE cancels the creation, and WM_CREATE is not sent
  // after a refused WM_NCCREATE. If the handler has destroyed the window itself, DestroyWindow
  // just returns FALSE.
  if (!SendMessageA(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessageA(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(w);
    return nullptr;
  }
  // A handler can destroy the window and still report success.
  if (!Win(w)) return nullptr;
  if (!child) CurrentBackend().SetNativeTitle(w, w->text);
  // Sent before the window is shown, so a handler can lay out its children for the first paint.
  SendSizeAndMove(w);
  // Tests the caller's style, because w->style had the visible bit removed above.
  if (Win(w) && (style & WS_VISIBLE)) ShowWindow(w, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
  return Win(w);
}

BOOL DestroyWindow(HWND hwnd) {
  WindowObject* w = Win(hwnd);
  // The flag makes a nested call for the same window, such as one from its WM_DESTROY handler,
  // fail instead of starting over.
  if (!w || w->destroying) return FALSE;
  WindowSystemState& s = State();
  w->destroying = true;
  // Owned windows go first, as dialogs go with their main window.
  std::vector<HWND> owned;
  // Collected first, because destroying a window removes it from topLevels.
  for (HWND top : s.topLevels)
    if (top->owner == hwnd) owned.push_back(top);
  for (HWND o : owned) DestroyWindow(o);
  if (!Win(hwnd)) return TRUE;

  if (s.capture && InSubtree(hwnd, s.capture)) ReleaseCapture();
  if (s.scroll.active && InSubtree(hwnd, s.scroll.hwnd)) s.scroll = ScrollTracking{};
  if (s.focus && InSubtree(hwnd, s.focus)) {
    HWND old = s.focus;
    // Cleared before the message, so a handler that asks for the focus no longer finds the dying
    // window.
    s.focus = nullptr;
    SendMessageA(old, WM_KILLFOCUS, 0, 0);
  }
  if (!Win(hwnd)) return TRUE;
  if (w->style & WS_VISIBLE) {
    if (IsTopLevel(w)) {
      w->style &= ~WS_VISIBLE;
      CurrentBackend().ShowNativeWindow(hwnd, false, false);
    } else {
      // Needs the rect and the parent link, so it runs before the tree is taken apart.
      InvalidateBehind(hwnd);
    }
  }
  // Has to precede DestroyTree, since Bury merely clears s.active without choosing a successor.
  if (IsTopLevel(w) && s.active == hwnd) ActivateAfterHide(hwnd);
  DestroyTree(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Win(hwnd) != nullptr; }

// Visibility and enabled state ------------------------------------------------------------------

BOOL ShowWindow(HWND hwnd, int cmdShow) {
  WindowObject* w = Win(hwnd);
  if (!w) return FALSE;
  WindowSystemState& s = State();
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  if (cmdShow == SW_HIDE) {
    // Hiding a hidden window sends no message. The result of ShowWindow is the earlier visibility,
    // not success.
    if (!wasVisible) return FALSE;
    SendMessageA(hwnd, WM_SHOWWINDOW, FALSE, 0);
    if (!Win(hwnd)) return TRUE;
    w->style &= ~WS_VISIBLE;
    if (s.capture && InSubtree(hwnd, s.capture)) ReleaseCapture();
    if (s.scroll.active && InSubtree(hwnd, s.scroll.hwnd)) s.scroll = ScrollTracking{};
    if (IsTopLevel(w)) {
      CurrentBackend().ShowNativeWindow(hwnd, false, false);
      if (s.active == hwnd) ActivateAfterHide(hwnd);
    } else {
      InvalidateBehind(hwnd);
      // The focus must not stay inside a hidden child, so it moves up to the top-level window.
      if (s.focus && InSubtree(hwnd, s.focus)) SetFocus(TopLevelOf(hwnd));
    }
    return TRUE;
  }

  bool maximize = cmdShow == SW_SHOWMAXIMIZED;
  bool restore = cmdShow == SW_RESTORE || cmdShow == SW_SHOWNORMAL;
  if (!wasVisible) {
    SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (!Win(hwnd)) return FALSE;
    w->style |= WS_VISIBLE;
  }
  if (IsTopLevel(w)) {
    if (maximize && !w->maximized) {
      // Saved before SetWindowPos overwrites the rect; restoring later reads it back.
      w->restoreRect = w->rect;
      // Set before SetWindowPos, which reads the flag to choose between SIZE_MAXIMIZED and
      // SIZE_RESTORED. Restoring clears it first for the same reason.
      w->maximized = true;
      SIZE screen = CurrentBackend().ScreenSize();
      SetWindowPos(hwnd, nullptr, 0, 0, screen.cx, screen.cy, SWP_NOZORDER | SWP_NOACTIVATE);
      CurrentBackend().SetNativeMaximized(hwnd, true);
    } else if (restore && w->maximized) {
      w->maximized = false;
      RECT r = w->restoreRect;
      SetWindowPos(hwnd, nullptr, r.left, r.top, r.Width(), r.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      CurrentBackend().SetNativeMaximized(hwnd, false);
    }
    // The resize above sends messages, and a handler may have destroyed the window.
    if (!Win(hwnd)) return FALSE;
    bool activate = cmdShow != SW_SHOWNA && cmdShow != SW_SHOWNOACTIVATE && TakesActivation(w);
    if (!wasVisible) CurrentBackend().ShowNativeWindow(hwnd, true, activate);
    if (!wasVisible) {
      w->ncDirty = true;
      InvalidateRect(hwnd, nullptr, TRUE);
    }
    // Also reached when the window was already visible, so SW_SHOW on a visible window still
    // activates it.
    if (activate && IsWindowEnabled(hwnd)) SetActiveWindow(hwnd);
  } else if (!wasVisible) {
    w->ncDirty = true;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  return wasVisible;
}

// The window and all its ancestors must carry WS_VISIBLE: a child with the bit set inside a hidden
// parent counts as not visible.
BOOL IsWindowVisible(HWND hwnd) {
  for (WindowObject* w = Win(hwnd); w; w = IsTopLevel(w) ? nullptr : Win(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (IsTopLevel(w)) return TRUE;
  }
  return FALSE;
}

// Looks at the window's own bit only; a disabled parent does not make its children report as
// disabled.
BOOL IsWindowEnabled(HWND hwnd) {
  WindowObject* w = Win(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  WindowObject* w = Win(hwnd);
  if (!w) return FALSE;
  WindowSystemState& s = State();
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  // True when nothing would change: enabling an enabled window compares false with false and
  // returns without sending WM_ENABLE. The result is the earlier disabled state.
  if (wasDisabled == !enable) return wasDisabled;
  SetStyleBits(w, WS_DISABLED, !enable);
  if (!enable) {
    if (s.capture && InSubtree(hwnd, s.capture)) ReleaseCapture();
    // A disabled window or its descendants may not keep the focus, and no other window receives it
    // here.
    if (s.focus && InSubtree(hwnd, s.focus)) SetFocus(nullptr);
  }
  if (Win(hwnd)) SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsZoomed(HWND hwnd) {
  WindowObject* w = Win(hwnd);
  return w && w->maximized;
}

// No window here is ever minimised: ShowWindow treats SW_MINIMIZE as a plain show.
BOOL IsIconic(HWND) { return FALSE; }

// Geometry ---------------------------------------------------------------------------------------

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WindowObject* w = Win(hwnd);
  if (!w) return FALSE;
  RECT old = w->rect;
  // The limits apply before the comparison with the old rect, so asking again for an oversized
  // window that was already cut back counts as no change.
  RECT r = os::SaneWindowBounds((flags & SWP_NOMOVE) ? old.left : x, (flags & SWP_NOMOVE) ? old.top : y,
                                (flags & SWP_NOSIZE) ? old.Width() : cx, (flags & SWP_NOSIZE) ? old.Height() : cy,
                                IsTopLevel(w));
  if (!(flags & SWP_NOZORDER)) {
    auto& list = IsTopLevel(w) ? State().topLevels : w->parent->children;
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
    if (insertAfter == HWND_BOTTOM) {
      list.insert(list.begin(), hwnd);
    } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST ||
               insertAfter == HWND_NOTOPMOST || !Win(insertAfter)) {
      list.push_back(hwnd);
    } else {
      // Windows' order runs top first: "after" means just below insertAfter.
      auto it = std::find(list.begin(), list.end(), insertAfter);
      // The list runs bottom first, so inserting in front of insertAfter puts the window below it.
      // With A, B, C, placing C after B gives A, C, B. If insertAfter is not in this list, the
      // window goes on top.
      list.insert(it, hwnd);
    }
    if (IsTopLevel(w) && (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST))
      CurrentBackend().RaiseNativeWindow(hwnd);
    if (!IsTopLevel(w) && (w->style & WS_VISIBLE)) InvalidateRect(hwnd, nullptr, TRUE);
  }
  bool moved = r.left != old.left || r.top != old.top;
  bool sized = r.Width() != old.Width() || r.Height() != old.Height();
  if (moved || sized) {
    bool visible = (w->style & WS_VISIBLE) != 0;
    // Runs while w->rect still holds the old place, which is the area being uncovered.
    if (!IsTopLevel(w) && visible) InvalidateBehind(hwnd);
    w->rect = r;
    if (IsTopLevel(w)) {
      // The surface takes its new size before the repaint is requested.
      if (sized) FitSurface(w, r.Width(), r.Height());
      CurrentBackend().MoveNativeWindow(hwnd, r);
    }
    if (visible) {
      w->ncDirty = true;
      // A child's pixels live in its top-level image, so a moved child repaints as a whole;
      // a top-level window keeps its image and repaints what is new.
      if (!IsTopLevel(w) || sized) InvalidateRect(hwnd, nullptr, TRUE);
      else QueuePaint(hwnd);
    }
    RECT insets = NonClientInsets(w);
    if (moved)
      SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(r.left + insets.left, r.top + insets.top));
    // The WM_MOVE handler may have destroyed the window.
    if (sized && Win(hwnd))
      SendMessageA(hwnd, WM_SIZE, w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                   MAKELPARAM(std::max(0, r.Width() - insets.left - insets.right),
                              std::max(0, r.Height() - insets.top - insets.bottom)));
  }
  if (!Win(hwnd)) return TRUE;
  if (flags & SWP_FRAMECHANGED) {
    w->ncDirty = true;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

HWND SetParent(HWND child, HWND newParent) {
  WindowObject* w = Win(child);
  WindowObject* p = Win(newParent);
  // A new parent within the child's own subtree would close a loop, and the climbs through parent
  // links would never end.
  if (!w || !p || IsTopLevel(w) || InSubtree(child, newParent)) return nullptr;
  HWND old = w->parent;
  if (old == newParent) return old;
  // Must run before the relinking, as it repaints the old parent. The rect is left alone, so the
  // child keeps its numbers relative to the new parent.
  if (w->style & WS_VISIBLE) InvalidateBehind(child);
  Unlink(child);
  w->parent = newParent;
  p->children.push_back(child);
  if (w->style & WS_VISIBLE) InvalidateRect(child, nullptr, TRUE);
  return old;
}

HWND GetParent(HWND hwnd) {
  WindowObject* w = Win(hwnd);
  if (!w) return nullptr;
  // The owner is checked because it may have died; a top-level window without a live owner gives
  // null.
  return IsTopLevel(w) ? Win(w->owner) : w->parent;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  WindowObject* w = Win(hwnd);
  if (!w) return nullptr;
  // Unlike GetParent, this does not hand out the owner of a top-level window.
  if (flags == GA_PARENT) return IsTopLevel(w) ? nullptr : w->parent;
  return TopLevelOf(hwnd);
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  WindowObject* w = Win(hwnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.back();
  if (cmd == GW_OWNER) return IsTopLevel(w) ? Win(w->owner) : nullptr;
  // Siblings are stored bottom first while Windows counts from the top, so the next window has the
  // lower index. In A, B, C the first is C, the next after C is B, and A has no next.
  auto& list = IsTopLevel(w) ? State().topLevels : w->parent->children;
  auto it = std::find(list.begin(), list.end(), hwnd);
  size_t i = static_cast<size_t>(it - list.begin());
  switch (cmd) {
    case GW_HWNDFIRST: return list.back();
    case GW_HWNDLAST: return list.front();
    case GW_HWNDNEXT: return i == 0 ? nullptr : list[i - 1];
    case GW_HWNDPREV: return i + 1 >= list.size() ? nullptr : list[i + 1];
    default: return nullptr;
  }
}

// The search begins at the parent, so a window is not its own child, and owned windows do not
// count.
BOOL IsChild(HWND parent, HWND hwnd) {
  WindowObject* w = Win(hwnd);
  while (w && !IsTopLevel(w)) {
    if (w->parent == parent) return TRUE;
    w = Win(w->parent);
  }
  return FALSE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  WindowObject* w = Win(hwnd);
  if (!w || !rect) return FALSE;
  if (IsTopLevel(w)) {
    *rect = w->rect;
  } else {
    // A child's rect is relative to its parent's client area, so that area's screen origin is what
    // has to be added.
    POINT p = ClientOriginOnScreen(w->parent);
    *rect = rects::Offset(w->rect, p.x, p.y);
  }
  return TRUE;
}

// The client area always starts at (0, 0); a 100 by 50 window with a border of 3 gives 94 by 44.
BOOL GetClientRect(HWND hwnd, RECT* rect) {
  WindowObject* w = Win(hwnd);
  if (!w || !rect) return FALSE;
  RECT insets = NonClientInsets(w);
  *rect = RECT{0, 0, std::max(0, w->rect.Width() - insets.left - insets.right),
               std::max(0, w->rect.Height() - insets.top - insets.bottom)};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  if (!Win(hwnd) || !point) return FALSE;
  POINT o = ClientOriginOnScreen(hwnd);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  if (!Win(hwnd) || !point) return FALSE;
  POINT o = ClientOriginOnScreen(hwnd);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  // A null handle stands for the screen, with origin (0, 0). From a client origin of (100, 50) to
  // one of (30, 20) the shift is (70, 30), so the point (5, 5) becomes (75, 35).
  POINT a = from ? ClientOriginOnScreen(from) : POINT{};
  POINT b = to ? ClientOriginOnScreen(to) : POINT{};
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELPARAM(dx, dy);
}

namespace {
HWND DeepestAt(HWND hwnd, POINT screen) {
  WindowObject* w = hwnd;
  POINT origin = ClientOriginOnScreen(hwnd);
  POINT local{screen.x - origin.x, screen.y - origin.y};
  RECT client;
  GetClientRect(hwnd, &client);
  // A point on the border or a scroll bar belongs to this window, even if a child's rect extends
  // beneath it.
  if (!rects::Contains(client, local)) return hwnd;
  // Runs from the topmost child down, and the first hit wins without a look at the siblings below
  // it.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    WindowObject* c = *it;
    // A hidden or disabled child lets the point through to a sibling below or to the parent.
    if (!(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) continue;
    if (rects::Contains(c->rect, local)) return DeepestAt(c, screen);
  }
  return hwnd;
}
}  // namespace

HWND WindowFromPoint(POINT point) {
  const auto& tops = State().topLevels;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    WindowObject* w = *it;
    // Skips the window together with its children, so the point reaches whatever lies beneath. A
    // disabled top-level window is still found.
    if (w->exStyle & WS_EX_TRANSPARENT) continue;
    if ((w->style & WS_VISIBLE) && rects::Contains(w->rect, point)) return DeepestAt(w, point);
  }
  return nullptr;
}

// Window data ------------------------------------------------------------------------------------

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  WindowObject* w = Win(hwnd);
  if (!w) return 0;
  switch (index) {
    // Goes through LONG, so a style with its top bit set comes back negative where LONG_PTR is
    // wider.
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return w->id;
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    default: return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  WindowObject* w = Win(hwnd);
  if (!w) return 0;
  // Read before the switch overwrites it, since the old value is the result.
  LONG_PTR old = GetWindowLongPtrA(hwnd, index);
  switch (index) {
    case GWL_STYLE: {
      // The visible bit cannot be changed here. Showing and hiding go through ShowWindow, which
      // also tells the backend, sends WM_SHOWWINDOW and asks for repaints.
      DWORD keep = w->style & WS_VISIBLE;
      w->style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | keep;
      break;
    }
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); break;
    case GWLP_USERDATA: w->userData = value; break;
    case GWLP_ID: w->id = value; break;
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    default: return 0;
  }
  return old;
}

LONG GetWindowLongA(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrA(hwnd, index)); }
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  LONG_PTR v = value;
  if (index == GWL_STYLE || index == GWL_EXSTYLE) v = static_cast<DWORD>(value);
  return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, v));
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!Win(hwnd)) return FALSE;
  // The text travels as a message, so the window procedure can handle it in its own way. Null is
  // sent as an empty string.
  return static_cast<BOOL>(SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

int GetWindowTextA(HWND hwnd, char* buffer, int maxCount) {
  if (!Win(hwnd) || !buffer || maxCount <= 0) return 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                       reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
  if (!Win(hwnd)) return 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

int GetClassNameA(HWND hwnd, char* buffer, int maxCount) {
  WindowObject* w = Win(hwnd);
  if (!w || !buffer || maxCount <= 0) return 0;
  // One byte is kept for the terminator: "Button" with maxCount 4 gives "But" and returns 3.
  size_t n = std::min(w->windowClass->name.size(), static_cast<size_t>(maxCount - 1));
  std::memcpy(buffer, w->windowClass->name.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

// Backend reports ---------------------------------------------------------------------------------

void NativeResized(HWND topLevel, int width, int height) {
  WindowObject* w = Win(topLevel);
  // A report that repeats the known size ends here, so the echo of a resize started by
  // SetWindowPos sends no second WM_SIZE.
  if (!w || (w->rect.Width() == width && w->rect.Height() == height)) return;
  RECT sane = os::SaneWindowBounds(w->rect.left, w->rect.top, width, height, true);
  width = sane.Width();
  height = sane.Height();
  w->rect = sane;
  // The backend is not told to move or resize its window, as the report came from there.
  FitSurface(w, width, height);
  w->ncDirty = true;
  InvalidateRect(topLevel, nullptr, TRUE);
  RECT insets = NonClientInsets(w);
  SendMessageA(topLevel, WM_SIZE, w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
               MAKELPARAM(std::max(0, width - insets.left - insets.right),
                          std::max(0, height - insets.top - insets.bottom)));
}

void NativeMoved(HWND topLevel, int x, int y) {
  WindowObject* w = Win(topLevel);
  if (!w || (w->rect.left == x && w->rect.top == y)) return;
  // Only the position changes. The image keeps its content, so no repaint is requested.
  w->rect = rects::Offset(w->rect, x - w->rect.left, y - w->rect.top);
  RECT insets = NonClientInsets(w);
  SendMessageA(topLevel, WM_MOVE, 0, MAKELPARAM(x + insets.left, y + insets.top));
}

void NativeExposed(HWND topLevel) {
  WindowObject* w = Win(topLevel);
  if (!w) return;
  // The surface still holds the picture, so it only needs presenting again and no window has to
  // repaint.
  MarkPresent(topLevel, RECT{0, 0, w->rect.Width(), w->rect.Height()});
}

namespace os {

void ShutdownWindowSystem() {
  WindowSystemState& s = State();
  while (!s.topLevels.empty()) {
    HWND h = s.topLevels.back();
    // DestroyWindow refuses a window that is already being destroyed. Bury then removes it without
    // messages, so the list still shrinks and the loop ends.
    if (!DestroyWindow(h)) Bury(h);
  }
  s.graveyard.clear();
  s.posted.Clear();
  s.input.Clear();
  s.paintPending.clear();
  s.timers.clear();
  s.keys.fill(0);
  s.asyncKeys.fill(0);
  s.lastClick = LastClick{};
  s.scroll = ScrollTracking{};
  s.quitPosted = false;
  // Comes after the loop, because burying a top-level window calls the backend. With no windows
  // left another backend may be chosen, and the registered classes remain.
  s.backend.reset();
}

// Does not climb to the top-level window: a child handle gives null, as does a dead one.
Surface* WindowSurface(HWND topLevel) {
  WindowObject* w = Win(topLevel);
  return w ? w->surface : nullptr;
}

}  // namespace os
